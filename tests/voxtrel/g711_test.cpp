/*
 * Checks the A-law codec against spandsp's reference functions over all 65536 linear samples and
 * all 256 codes, then pins known codes, the buffer, float and unsigned 8-bit forms, and the gain
 * functions that rescale A-law buffers. The gain tests build their input with AllCodes and compare
 * against LinearToAlaw of a computed linear value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

extern "C" {
#include <spandsp/telephony.h>
#include <spandsp/bit_operations.h>
#include <spandsp/g711.h>
}

#include "voxtrel/codecs/g711.h"
#include "voxtrel/codecs/gain.h"

namespace {

using namespace voxtrel;

TEST(G711, EveryLinearSampleEncodesAsTheReference)
{
    for (int value = -32768; value <= 32767; ++value) {
        int16_t sample = static_cast<int16_t>(value);
        ASSERT_EQ(LinearToAlaw(sample), linear_to_alaw(sample)) << "sample " << value;
    }
}

TEST(G711, EveryCodeDecodesAsTheReference)
{
    for (int code = 0; code < 256; ++code) {
        uint8_t alaw = static_cast<uint8_t>(code);
        ASSERT_EQ(AlawToLinear(alaw), alaw_to_linear(alaw)) << "code " << code;
        // Every code must survive decode then encode. Linear values do not round-trip in general:
        // 0 encodes as 0xD5, which decodes to 8.
        ASSERT_EQ(LinearToAlaw(AlawToLinear(alaw)), alaw) << "round trip of " << code;
    }
}

TEST(G711, KnownCodes)
{
    EXPECT_EQ(AlawToLinear(0x55), -8);
    EXPECT_EQ(AlawToLinear(0xD5), 8);
    EXPECT_EQ(LinearToAlaw(0), 0xD5);
    EXPECT_EQ(LinearToAlaw(-1), 0x55);
    // The top code decodes to 32256, so 32767 loses 511 in a round trip.
    EXPECT_EQ(LinearToAlaw(32767), 0xAA);
    EXPECT_EQ(LinearToAlaw(-32768), 0x2A);
    EXPECT_EQ(AlawToLinear(0xAA), 32256);
    EXPECT_EQ(AlawToLinear(0x2A), -32256);
}

TEST(G711, BuffersMatchTheSingleSampleForms)
{
    std::vector<int16_t> samples = {0, -1, 1000, -1000, 32767, -32768, 77};
    std::vector<uint8_t> bytes(samples.size());
    LinearBufferToAlaw(samples.data(), static_cast<int32_t>(samples.size()), bytes.data());
    std::vector<int16_t> decoded(samples.size());
    AlawBufferToLinear(bytes.data(), static_cast<int32_t>(bytes.size()), decoded.data());
    for (size_t index = 0; index < samples.size(); ++index) {
        EXPECT_EQ(bytes[index], LinearToAlaw(samples[index]));
        EXPECT_EQ(decoded[index], AlawToLinear(bytes[index]));
    }
}

TEST(G711, FloatConversions)
{
    // Floats are clamped to [-1, 1] before scaling, so 1.5 encodes like 1.0.
    EXPECT_EQ(FloatToAlaw(1.5f), FloatToAlaw(1.0f));
    EXPECT_EQ(FloatToAlaw(1.0f), LinearToAlaw(32767));
    // The negative clamp maps -1.0 to -32767, not -32768.
    EXPECT_EQ(FloatToAlaw(-2.0f), LinearToAlaw(-32767));
    // A tiny negative value must encode as zero's code 0xD5, not as -1's code 0x55.
    EXPECT_EQ(FloatToAlaw(-0.00001f), LinearToAlaw(0));
    // Decoding to float divides by 32767, so the top code gives 32256 / 32767.
    EXPECT_FLOAT_EQ(AlawToFloat(0xAA), 32256.0f / 32767.0f);
    EXPECT_FLOAT_EQ(ScaledAlawToFloat(0xAA, 0.5f), 0.5f * 32256.0f / 32767.0f);
    // A scale of zero or below yields exactly 0.0.
    EXPECT_EQ(ScaledAlawToFloat(0xAA, 0.0f), 0.0f);
    EXPECT_EQ(ScaledAlawToFloat(0xAA, -1.0f), 0.0f);
}

TEST(G711, Unsigned8TurnsTheSignOverAndClips)
{
    // The expected sample is (128 - byte) × 256: 255 gives -127 × 256 and 1 gives 127 × 256.
    EXPECT_EQ(Unsigned8ToAlaw(128), LinearToAlaw(0));
    EXPECT_EQ(Unsigned8ToAlaw(255), LinearToAlaw(-127 * 256));
    EXPECT_EQ(Unsigned8ToAlaw(129), LinearToAlaw(-256));
    EXPECT_EQ(Unsigned8ToAlaw(1), LinearToAlaw(127 * 256));
    // 128 × 256 is past the 16-bit range: it clips to the top, not the bottom.
    EXPECT_EQ(Unsigned8ToAlaw(0), LinearToAlaw(32767));
}

// Returns the identity table of all 256 A-law codes, so the gain tests cover every code at once.
std::vector<uint8_t> AllCodes()
{
    std::vector<uint8_t> codes(256);
    for (int code = 0; code < 256; ++code)
        codes[code] = static_cast<uint8_t>(code);
    return codes;
}

TEST(AlawGain, HundredPercentKeepsEveryCodeAndZeroSilences)
{
    std::vector<uint8_t> codes = AllCodes();
    // Scaling by 100 percent must leave every code exactly as it was.
    ScaleAlawBufferPercent(codes.data(), 256, 100);
    EXPECT_EQ(codes, AllCodes());
    ScaleAlawBufferPercent(codes.data(), 256, 0);
    for (uint8_t code : codes)
        EXPECT_EQ(code, LinearToAlaw(0));
}

TEST(AlawGain, ScalesTruncatesAndClips)
{
    struct Case {
        int16_t input;
        float gain;
        int expected;
    };
    const Case cases[] = {
        {1008, 0.5f, 504},          // decoded 1008 halves exactly
        {-1008, 0.5f, -504},
        {32256, 4.0f, 32767},       // clips at the top, never wraps
        {-32256, 4.0f, -32767},
        {8, 0.9f, 7},               // truncated towards zero
        {-8, 0.9f, -7},
        {1008, -1.0f, -1008},
    };
    for (const Case &testCase : cases) {
        uint8_t byte = LinearToAlaw(testCase.input);
        // The input is exactly representable in A-law, so any change to the byte comes only from
        // the gain.
        ASSERT_EQ(AlawToLinear(byte), testCase.input);
        ScaleAlawBuffer(&byte, 1, testCase.gain);
        EXPECT_EQ(byte, LinearToAlaw(static_cast<int16_t>(testCase.expected)))
            << testCase.input << " × " << testCase.gain;
    }
}

TEST(AlawGain, PercentEqualsGain)
{
    std::vector<uint8_t> byPercent = AllCodes();
    std::vector<uint8_t> byGain = AllCodes();
    // 250 percent and a gain of 2.5 must give identical codes for all 256 inputs.
    ScaleAlawBufferPercent(byPercent.data(), 256, 250);
    ScaleAlawBuffer(byGain.data(), 256, 2.5f);
    EXPECT_EQ(byPercent, byGain);
}

} // namespace
