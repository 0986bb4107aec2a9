/*
 * Converts a play stream's samples in any wave format to the mixer's 8 kHz mono A-law bytes.
 * StreamFormat keeps a copy of the stream's format and opens a converter from it to
 * MixerOutputFormat. ConvertToALaw tries a fixed order of steps: direct 16-bit 8 kHz mono PCM, the
 * mixer format itself, the converter, A-law passed through, and finally sample picking.
 */
#include "voxtrel/audio/stream_format.h"

#include <algorithm>
#include <cstring>

#include "voxtrel/codecs/g711.h"

namespace voxtrel::audio {

namespace {

constexpr uint32_t kMixerRate = 8000;

bool SameFormat(const WAVEFORMATEX &a, const WAVEFORMATEX &b)
{
    // Block alignment and byte rate are not compared, only the tag, channels, rate and bits.
    return a.wFormatTag == b.wFormatTag && a.nChannels == b.nChannels &&
           a.nSamplesPerSec == b.nSamplesPerSec && a.wBitsPerSample == b.wBitsPerSample;
}

// A converter that can convert the format gives the count it made, also 0 while it holds
// the data back; false sends the format on to the later steps.
bool ConvertThroughCodec(const uint8_t *source, int32_t n, uint8_t *destination, int32_t room,
                         AcmConverter *converter, int32_t &count)
{
    if (converter == nullptr || !converter->CanConvert())
        return false;
    const int32_t made = converter->Convert(source, n);
    count = 0;
    // The count is capped at room; a failed Fetch gives 0 but still returns true, so no later step
    // runs.
    if (made > 0 && converter->Fetch(destination, room) == 1)
        count = std::min(made, room);
    return true;
}

int16_t ReadSample16(const uint8_t *bytes)
{
    int16_t sample = 0;
    std::memcpy(&sample, bytes, sizeof(sample));
    return sample;
}

int32_t KeepBytes(const uint8_t *source, int32_t n, uint8_t *destination, int32_t room)
{
    int32_t count = std::min(n, room);
    std::memcpy(destination, source, static_cast<size_t>(count));
    return count;
}

// Picks one sample per 1/8000 s, stepping through the input by its byte rate.
int32_t PickSamples(const uint8_t *source, int32_t n, uint8_t *destination, int32_t room,
                    const WAVEFORMATEX &format)
{
    // The step is in input bytes per output sample. For example, 16-bit mono at 16000 Hz is 32000
    // bytes per second, which gives a step of 4.0 and takes every second sample.
    float step = static_cast<float>(format.nAvgBytesPerSec) * 0.000125f;
    int32_t width = format.wBitsPerSample / 8;
    int32_t limit = std::min(n, room);
    float position = 0.0f;
    int64_t p = 0;
    int32_t produced = 0;
    // Each pass makes one output byte. The loop ends at room or when the next position passes the
    // input.
    for (int32_t i = 0; i < limit && p < n; ++i) {
        switch (format.wBitsPerSample) {
        case 32:
        case 16:
            // A sample that runs past the end of the data is not taken.
            if (p + width > n)
                return produced;
            // The low 16 bits of a 32-bit sample (little-endian).
            destination[i] = LinearToAlaw(ReadSample16(source + p));
            break;
        case 8:
            destination[i] = Unsigned8ToAlaw(source[p]);
            break;
        default:
            // Unknown widths leave the byte as the data had it.
            destination[i] = source[i];
            break;
        }
        ++produced;
        position += step;
        p = static_cast<int64_t>(position);
    }
    return produced;
}

} // namespace

bool StreamFormat::Assign(const WAVEFORMATEX *format)
{
    if (format == nullptr)
        return false;
    size_t size = sizeof(WAVEFORMATEX);
    // PCM takes only the base structure, so its cbSize is ignored; other formats carry up to
    // kMaximumExtra extra bytes.
    if (format->wFormatTag != kPcm) {
        if (format->cbSize > kMaximumExtra)
            return false;
        size += format->cbSize;
    }
    // The buffer is cleared first, so no bytes from an earlier, longer format remain.
    m_bytes.fill(0);
    std::memcpy(m_bytes.data(), format, size);
    m_has = 1;
    WAVEFORMATEX output = MixerOutputFormat();
    // Each Assign replaces the converter, so it always matches the format just stored.
    m_converter = std::make_unique<AcmConverter>();
    m_converter->Open(ReadWaveFormat(m_bytes.data()),
                      ReadWaveFormat(reinterpret_cast<const uint8_t *>(&output)));
    return true;
}

WAVEFORMATEX StreamFormat::Header() const
{
    WAVEFORMATEX header{};
    std::memcpy(&header, m_bytes.data(), sizeof(header));
    return header;
}

WAVEFORMATEX MixerOutputFormat()
{
    WAVEFORMATEX format{};
    format.wFormatTag = StreamFormat::kAlaw;
    format.nChannels = 1;
    format.nSamplesPerSec = kMixerRate;
    format.nAvgBytesPerSec = kMixerRate;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;
    return format;
}

int32_t ConvertToALaw(const uint8_t *source, int32_t n, uint8_t *destination, int32_t room,
                      const WAVEFORMATEX &format, AcmConverter *converter)
{
    if (source == nullptr || destination == nullptr || n <= 0 || room <= 0)
        return 0;
    if (format.wFormatTag == StreamFormat::kPcm && format.nChannels == 1 &&
        format.nSamplesPerSec == kMixerRate && format.wBitsPerSample == 16) {
        // Two input bytes give one output byte. For example, n = 321 with room 500 gives 160
        // bytes, and the odd byte is left out.
        int32_t count = std::min(n / 2, room);
        for (int32_t i = 0; i < count; ++i)
            destination[i] = LinearToAlaw(ReadSample16(source + 2 * i));
        return count;
    }
    // Input that already has the mixer format is copied as it is, up to room.
    if (SameFormat(format, MixerOutputFormat()))
        return KeepBytes(source, n, destination, room);
    int32_t converted = 0;
    if (ConvertThroughCodec(source, n, destination, room, converter, converted))
        return converted;
    // A-law the converter did not take, such as another rate or channel count, is copied as bytes
    // without resampling.
    if (format.wFormatTag == StreamFormat::kAlaw)
        return KeepBytes(source, n, destination, room);
    // Reached only when no converter took the format; PickSamples also handles rates other than 8
    // kHz.
    return PickSamples(source, n, destination, room, format);
}

} // namespace voxtrel::audio
