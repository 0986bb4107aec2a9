/*
 * Reads the 18-byte little-endian wave format record field by field. It can also build a 16-bit
 * PCM record from a rate and channel count, and compare two records on the fields that decide the
 * data layout.
 */
#include "voxtrel/codecs/wave_format.h"

namespace voxtrel {

namespace {

uint16_t Read16(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t Read32(const uint8_t *bytes)
{
    // Two 16-bit halves, low half first.
    return static_cast<uint32_t>(Read16(bytes)) | (static_cast<uint32_t>(Read16(bytes + 2)) << 16);
}

} // namespace

WaveFormat ReadWaveFormat(const uint8_t *bytes)
{
    WaveFormat format;
    format.formatTag = Read16(bytes);
    format.channels = Read16(bytes + 2);
    format.samplesPerSecond = Read32(bytes + 4);
    format.averageBytesPerSecond = Read32(bytes + 8);
    format.blockAlign = Read16(bytes + 12);
    format.bitsPerSample = Read16(bytes + 14);
    // The extra-size field is the last field read; bytes beyond the 18 are not read.
    format.extraSize = Read16(bytes + 16);
    return format;
}

WaveFormat PcmFormat(uint32_t rate, uint16_t channels)
{
    WaveFormat format;
    format.formatTag = WaveTagPcm;
    format.channels = channels;
    format.samplesPerSecond = rate;
    format.bitsPerSample = 16;
    // Example: stereo at 8000 gives a 4-byte frame and 32000 bytes per second.
    format.blockAlign = static_cast<uint16_t>(2 * channels);
    format.averageBytesPerSecond = rate * format.blockAlign;
    return format;
}

bool SameWaveFormat(const WaveFormat &a, const WaveFormat &b)
{
    // Block alignment, byte rate and extra size are not compared.
    return a.channels == b.channels && a.samplesPerSecond == b.samplesPerSecond
        && a.bitsPerSample == b.bitsPerSample && a.formatTag == b.formatTag;
}

} // namespace voxtrel
