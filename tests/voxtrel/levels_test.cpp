/*
 * Tests the level measures on float, 16-bit, 32-bit and A-law buffers: mean absolute level and
 * peak, how they treat null and empty input, the sign change rate, and the silence test, which
 * needs both a low mean and a low peak.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/levels.h"

namespace {

using namespace voxtrel;

TEST(Levels, MeanAndPeakOfEachSampleForm)
{
    std::vector<float> floats = {0.5f, -0.25f, 0.0f, -1.0f};
    // The magnitudes 0.5 + 0.25 + 0 + 1 sum to 1.75, which is averaged over four samples.
    EXPECT_FLOAT_EQ(MeanAbsLevel(floats.data(), 4), 1.75f / 4.0f);
    EXPECT_FLOAT_EQ(PeakLevel(floats.data(), 4), 1.0f);

    std::vector<int16_t> shorts = {32767, -32768, 0, 100};
    // The mean divides 16-bit magnitudes by 32767, so -32768 counts slightly above 1. The peak
    // returns the raw magnitude 32768.
    EXPECT_FLOAT_EQ(MeanAbsLevel(shorts.data(), 4),
                    (1.0f + 32768.0f / 32767.0f + 100.0f / 32767.0f) / 4.0f);
    EXPECT_EQ(PeakLevel(shorts.data(), 4), 32768);

    // The 32-bit forms keep only the low 15 bits of the magnitude.
    std::vector<int32_t> longs = {0x18000, -0x7FFF, std::numeric_limits<int32_t>::min(), 5};
    // Keeping the low 15 bits: 0x18000 gives 0, 0x7FFF stays 0x7FFF, the int32 minimum gives 0,
    // and 5 stays 5.
    EXPECT_EQ(PeakLevel(longs.data(), 4), 0x7FFF);
    EXPECT_FLOAT_EQ(MeanAbsLevel(longs.data(), 4), (0.0f + 1.0f + 0.0f + 5.0f / 32767.0f) / 4.0f);

    std::vector<uint8_t> alaw = {0xAA, 0x2A};
    EXPECT_FLOAT_EQ(MeanAbsLevelAlaw(alaw.data(), 2), 32256.0f / 32767.0f);
}

TEST(Levels, NullAndEmptyBuffersMeasureZero)
{
    EXPECT_EQ(PeakLevel(static_cast<const float *>(nullptr), 4), 0.0f);
    EXPECT_EQ(PeakLevel(static_cast<const int16_t *>(nullptr), 4), 0);
    EXPECT_EQ(PeakLevel(static_cast<const int32_t *>(nullptr), 4), 0);
    EXPECT_EQ(MeanAbsLevel(static_cast<const float *>(nullptr), 4), 0.0f);
    float one = 1.0f;
    // A zero count measures zero even when the pointer is valid.
    EXPECT_EQ(MeanAbsLevel(&one, 0), 0.0f);
}

TEST(Levels, SignChangeRateCountsCrossingsOfZero)
{
    std::vector<float> samples = {1.0f, -1.0f, 1.0f, 0.0f, 0.5f, 0.5f};
    // Pairs: (+,-) (-,+) (+,0) (0,+) (+,+): four with exactly one above 0.
    EXPECT_FLOAT_EQ(SignChangeRate(samples.data(), 6), 4.0f / 6.0f);
}

std::vector<float> Sine(double amplitude)
{
    std::vector<float> samples(256);
    for (size_t index = 0; index < samples.size(); ++index)
        samples[index] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * 1000.0 * index / 8000.0));
    return samples;
}

TEST(Levels, SilenceNeedsBothLowMeanAndLowPeak)
{
    // The mean of a sine's magnitude is 2/pi of its peak, so the 0.005 sine averages about 0.0032.
    std::vector<float> quiet = Sine(0.003);
    std::vector<float> audible = Sine(0.005);
    EXPECT_TRUE(IsSilentBlock(quiet.data(), 256));
    EXPECT_FALSE(IsSilentBlock(audible.data(), 256));
    EXPECT_NEAR(MeanAbsLevel(audible.data(), 256), 0.0032f, 0.0002f);

    // One click in silence: low mean, high peak.
    std::vector<float> click(256, 0.0f);
    // A single 0.05 sample averages about 0.0002 over 256 samples. Only the peak can mark this
    // block as not silent.
    click[100] = 0.05f;
    EXPECT_LT(MeanAbsLevel(click.data(), 256), 0.002f);
    EXPECT_FALSE(IsSilentBlock(click.data(), 256));

    std::vector<int16_t> shorts(256);
    std::vector<uint8_t> alaw(256);
    for (size_t index = 0; index < 256; ++index) {
        shorts[index] = static_cast<int16_t>(quiet[index] * 32767.0f);
        alaw[index] = LinearToAlaw(shorts[index]);
    }
    EXPECT_TRUE(IsSilentBlock(shorts.data(), 256));
    EXPECT_TRUE(IsSilentBlockAlaw(alaw.data(), 256));
    for (size_t index = 0; index < 256; ++index) {
        // Four times the audible sine gives a peak of about 655 in 16-bit units.
        shorts[index] = static_cast<int16_t>(audible[index] * 32767.0f * 4.0f);
        alaw[index] = LinearToAlaw(shorts[index]);
    }
    EXPECT_FALSE(IsSilentBlock(shorts.data(), 256));
    EXPECT_FALSE(IsSilentBlockAlaw(alaw.data(), 256));
}

} // namespace
