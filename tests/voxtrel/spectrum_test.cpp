#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/spectrum.h"

namespace {

using namespace voxtrel;

// The plain DFT of the definition, in double precision.
std::vector<std::complex<double>> PlainDft(const std::vector<float> &real,
                                           const std::vector<float> &imaginary, bool scaled)
{
    size_t count = real.size();
    double sign = scaled ? 1.0 : -1.0;
    std::vector<std::complex<double>> result(count);
    for (size_t k = 0; k < count; ++k) {
        std::complex<double> sum = 0.0;
        for (size_t m = 0; m < count; ++m) {
            double angle = sign * 2.0 * M_PI * static_cast<double>((k * m) % count) / count;
            sum += std::complex<double>(real[m], imaginary[m]) * std::polar(1.0, angle);
        }
        result[k] = scaled ? sum / static_cast<double>(count) : sum;
    }
    return result;
}

TEST(Fft, MatchesThePlainDftOnRandomBlocks)
{
    std::mt19937 generator(20240611);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (int32_t count : {1, 2, 16, 256, 1024}) {
        for (bool scaled : {false, true}) {
            std::vector<float> real(count);
            std::vector<float> imaginary(count);
            for (int32_t index = 0; index < count; ++index) {
                real[index] = sample(generator);
                imaginary[index] = sample(generator);
            }
            auto expected = PlainDft(real, imaginary, scaled);
            ASSERT_EQ(Fft(real.data(), imaginary.data(), count, scaled), 1);
            double errorEnergy = 0.0;
            double energy = 0.0;
            for (int32_t k = 0; k < count; ++k) {
                errorEnergy += std::norm(std::complex<double>(real[k], imaginary[k]) - expected[k]);
                energy += std::norm(expected[k]);
            }
            EXPECT_LT(std::sqrt(errorEnergy / energy), 1e-4)
                << count << " points, scaled " << scaled;
        }
    }
}

TEST(Fft, RefusesCountsThatAreNotPowersOfTwo)
{
    std::vector<float> real(12, 1.0f);
    std::vector<float> imaginary(12, 0.0f);
    EXPECT_EQ(Fft(real.data(), imaginary.data(), 12, true), 0);
    EXPECT_EQ(Fft(real.data(), imaginary.data(), 0, true), 0);
    EXPECT_EQ(Fft(real.data(), imaginary.data(), -8, true), 0);
    EXPECT_EQ(Fft(nullptr, imaginary.data(), 8, true), 0);
    EXPECT_EQ(real[0], 1.0f);
}

std::vector<float> Sine(double frequency, double amplitude, int32_t count)
{
    std::vector<float> samples(count);
    for (int32_t index = 0; index < count; ++index)
        samples[index] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * index / 8000.0));
    return samples;
}

TEST(DominantFrequency, PureTones)
{
    struct Case {
        double frequency;
        double amplitude;
        int32_t count;
        int32_t expected;
    };
    const Case cases[] = {
        {1000.0, 0.5, 256, 1000},   // bin 32
        {450.0, 0.5, 256, 437},     // bin 14
        {1000.0, 0.5, 300, 1000},   // the first 256 samples
        {450.0, 0.5, 300, 437},
        {1000.0, 0.5, 15, 0},       // too short
        {1000.0, 0.003, 256, 0},    // silent
        {1000.0, 0.005, 256, 1000}, // quiet but not silent
        {697.0, 0.5, 2048, 695},
        {3000.0, 0.5, 5000, 3000},  // 2048 points at most
        {1000.0, 0.5, 16, 1000},
    };
    for (const Case &testCase : cases) {
        std::vector<float> tone = Sine(testCase.frequency, testCase.amplitude, testCase.count);
        EXPECT_EQ(DominantFrequency(tone.data(), testCase.count, 8000), testCase.expected)
            << testCase.frequency << " Hz, " << testCase.count << " samples";
    }
}

TEST(DominantFrequency, SixteenBitAndAlawForms)
{
    std::vector<float> tone = Sine(697.0, 0.5, 2048);
    std::vector<int16_t> samples(tone.size());
    std::vector<uint8_t> alaw(tone.size());
    for (size_t index = 0; index < tone.size(); ++index) {
        samples[index] = static_cast<int16_t>(tone[index] * 32767.0f);
        alaw[index] = LinearToAlaw(samples[index]);
    }
    EXPECT_EQ(DominantFrequency(samples.data(), 2048, 8000), 695);
    EXPECT_EQ(DominantFrequencyAlaw(alaw.data(), 2048, 8000), 695);
    EXPECT_EQ(DominantFrequency(samples.data(), 0, 8000), 0);
    EXPECT_EQ(DominantFrequencyAlaw(alaw.data(), -5, 8000), 0);
}

TEST(DominantFrequency, AllZeroBlockIsSilent)
{
    std::vector<float> zeros(256, 0.0f);
    EXPECT_EQ(DominantFrequency(zeros.data(), 256, 8000), 0);
}

} // namespace
