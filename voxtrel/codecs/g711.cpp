/*
 * Implements A-law through two constexpr tables built at compile time from the bit-level coders.
 * There are 256 decoded samples, one per code byte, and 4096 codes indexed by a sample's top 12
 * bits. The single-sample, buffer, float and unsigned 8-bit helpers all go through these tables;
 * mu-law is computed directly without a table.
 */
#include "voxtrel/codecs/g711.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace voxtrel {

namespace {

constexpr uint8_t kAlternateMarkInversion = 0x55;

constexpr int16_t DecodeAlaw(uint8_t alaw)
{
    // The XOR undoes the 0x55 mask, leaving the mantissa in the low nibble and the segment in bits
    // 4 to 6; a set bit 7 means positive. For example, 0xD5 gives code 0x80, segment 0, value 8,
    // and the result is +8.
    int code = alaw ^ kAlternateMarkInversion;
    int value = (code & 0x0F) << 4;
    int segment = (code & 0x70) >> 4;
    if (segment == 0)
        value += 8;
    else
        value = (value + 0x108) << (segment - 1);
    return static_cast<int16_t>((code & 0x80) != 0 ? value : -value);
}

// Encodes the 12-bit two's complement value `index` (a sample shifted right by 4).
constexpr uint8_t EncodeAlaw(int index)
{
    // In 12-bit two's complement, indexes of 2048 and above are negative: 4095 is -1.
    int value = index >= 2048 ? index - 4096 : index;
    int mask = value >= 0 ? (kAlternateMarkInversion | 0x80) : kAlternateMarkInversion;
    // Negative values use -value-1, so -1 and 0 both get magnitude 0 and differ only in the sign
    // mask.
    int magnitude = value >= 0 ? value : -value - 1;
    int segment = 0;
    // For magnitude 100, the shifts by 4, 5 and 6 are nonzero and the shift by 7 is zero, so the
    // segment is 3 and the step is 100 >> 2 = 25, of which the low nibble 9 is kept.
    while (segment < 7 && (magnitude >> (segment + 4)) != 0)
        ++segment;
    int step = segment == 0 ? magnitude : magnitude >> (segment - 1);
    return static_cast<uint8_t>(((segment << 4) | (step & 0x0F)) ^ mask);
}

constexpr std::array<int16_t, 256> MakeDecodeTable()
{
    std::array<int16_t, 256> table{};
    for (int code = 0; code < 256; ++code)
        table[code] = DecodeAlaw(static_cast<uint8_t>(code));
    return table;
}

constexpr std::array<uint8_t, 4096> MakeEncodeTable()
{
    std::array<uint8_t, 4096> table{};
    for (int index = 0; index < 4096; ++index)
        table[index] = EncodeAlaw(index);
    return table;
}

constexpr std::array<int16_t, 256> kDecodeTable = MakeDecodeTable();
constexpr std::array<uint8_t, 4096> kEncodeTable = MakeEncodeTable();

} // namespace

int16_t AlawToLinear(uint8_t alaw)
{
    return kDecodeTable[alaw];
}

uint8_t LinearToAlaw(int16_t sample)
{
    // Taken as unsigned, a sample's top 12 bits give 0..4095; -1 becomes 0xFFFF and index 4095.
    return kEncodeTable[static_cast<uint16_t>(sample) >> 4];
}

void AlawBufferToLinear(const uint8_t *bytes, int32_t count, int16_t *samples)
{
    // Both buffers must hold `count` elements.
    for (int32_t index = 0; index < count; ++index)
        samples[index] = kDecodeTable[bytes[index]];
}

void LinearBufferToAlaw(const int16_t *samples, int32_t count, uint8_t *bytes)
{
    for (int32_t index = 0; index < count; ++index)
        bytes[index] = kEncodeTable[static_cast<uint16_t>(samples[index]) >> 4];
}

float AlawToFloat(uint8_t alaw)
{
    return static_cast<float>(kDecodeTable[alaw]) / 32767.0f;
}

float ScaledAlawToFloat(uint8_t alaw, float gain)
{
    // A gain that is zero, negative or NaN gives silence.
    if (!(gain > 0.0f))
        return 0.0f;
    return gain * static_cast<float>(kDecodeTable[alaw]) / 32767.0f;
}

uint8_t FloatToAlaw(float sample)
{
    if (std::isnan(sample))
        sample = 0.0f;
    float clamped = std::clamp(sample, -1.0f, 1.0f);
    // Truncation goes toward zero, so 1.0 maps to 32767 and -1.0 to -32767.
    return LinearToAlaw(static_cast<int16_t>(std::trunc(clamped * 32767.0f)));
}

uint8_t Unsigned8ToAlaw(uint8_t sample)
{
    // 0 gives 32768, which is clamped to 32767; 128 gives 0; 255 gives -32512, so codes above 128
    // come out negative.
    int value = (128 - static_cast<int>(sample)) * 256;
    return LinearToAlaw(static_cast<int16_t>(std::min(value, 32767)));
}

} // namespace voxtrel

namespace voxtrel {

int16_t MulawToLinear(uint8_t mulaw)
{
    // The byte is inverted before decoding: bit 7 is the sign (set means negative), bits 4 to 6
    // are the exponent, and the low nibble is the mantissa; the 0x84 bias is removed after the
    // shift. 0xFF decodes to 0.
    const int code = ~mulaw & 0xFF;
    const int magnitude = ((((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4)) - 0x84;
    return static_cast<int16_t>((code & 0x80) != 0 ? -magnitude : magnitude);
}

uint8_t LinearToMulaw(int16_t sample)
{
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0;
    if (value < 0)
        value = -value;
    // Clipping at 32635 keeps the biased value within 15 bits: -32768 becomes 32635 + 132 = 32767.
    value = std::min(value, kClip) + kBias;
    int segment = 7;
    // The segment counts down from 7 until a set bit is found among bits 14 to 8, and it stays 0
    // when none of them is set.
    for (int mask = 0x4000; segment > 0 && (value & mask) == 0; mask >>= 1)
        --segment;
    const int mantissa = (value >> (segment + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | (segment << 4) | mantissa) & 0xFF);
}

} // namespace voxtrel
