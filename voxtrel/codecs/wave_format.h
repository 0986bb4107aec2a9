#pragma once

#include <cstddef>
#include <cstdint>

namespace voxtrel {

// A wave format record as callers and files give it: 18 little-endian bytes.
struct WaveFormat
{
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

inline constexpr size_t WaveFormatBytes = 18;

enum WaveFormatTag : uint16_t {
    WaveTagPcm = 1,
    WaveTagAlaw = 6,
    WaveTagMulaw = 7,
    WaveTagImaAdpcm = 0x11,
};

// Reads the record from its 18 bytes.
WaveFormat ReadWaveFormat(const uint8_t *bytes);
// 16-bit PCM with the given rate and channels.
WaveFormat PcmFormat(uint32_t rate, uint16_t channels);
// Same channels, rate, bits and tag: data of one is data of the other.
bool SameWaveFormat(const WaveFormat &a, const WaveFormat &b);

} // namespace voxtrel
