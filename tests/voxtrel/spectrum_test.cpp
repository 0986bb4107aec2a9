/*
 * Checks the spectrum routines against references. Fft is compared with a plain double-precision
 * DFT on random blocks, and its refusal of bad input is tested. DominantFrequency is checked on
 * pure tones given as float, 16-bit and A-law samples. SpectrumWorkspace must give the same result
 * as the free function and report a share for its strongest bin. Fft works in place on the real
 * and imaginary arrays, and a result of 1 means it ran.
 */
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
    // Scaled uses a positive angle and divides by count, so the scaled Fft is checked as the
    // inverse transform. Unscaled is the forward one. Taking (k*m) % count keeps the angle below
    // 2π before it is multiplied out.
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
    // A fixed seed makes the blocks the same on every run. Error is measured as relative RMS,
    // which must stay below 1e-4 from 1 point up to 1024.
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
    // 12 is no power of two, and 0, a negative count and a null array are refused too. Every
    // refusal returns 0 and leaves the data as it was, so real[0] stays 1.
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
    // The routine uses the largest power of two not above count, at most 2048 points, and below 16
    // samples it gives 0. The answer is the bin index × 8000 / points, truncated. For example, 450
    // Hz over 256 points falls in bin 14 of 31.25 Hz, and 14 × 31.25 = 437.5 gives 437. 697 Hz
    // over 2048 points falls in bin 178 of 3.90625 Hz, giving 695.3, so 695. Amplitude 0.003
    // counts as silence while 0.005 does not.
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
    // The same tone is scaled by 32767 to 16-bit samples and then A-law encoded. Both forms must
    // give 695, and counts of 0 or -5 give 0.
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

TEST(SpectrumWorkspace, GivesTheResultsOfDominantFrequency)
{
    std::mt19937 generator(77);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::uniform_real_distribution<float> frequency(50.0f, 3950.0f);
    // For each size, 200 blocks vary the tone frequency, the noise share from 0.0 to 0.9, and the
    // length from points to points+2. The workspace must equal the free function on every block.
    for (int32_t points : {16, 256, 2048}) {
        SpectrumWorkspace workspace(points);
        ASSERT_EQ(workspace.points(), points);
        for (int block = 0; block < 200; ++block) {
            // Tones in noise of every strength, and lengths beyond the workspace's size.
            const float hz = frequency(generator);
            const float noiseShare = static_cast<float>(block % 10) / 10.0f;
            const int32_t length = points + block % 3;
            std::vector<float> samples(static_cast<size_t>(length));
            for (int32_t i = 0; i < length; ++i)
                samples[i] = 0.4f * std::sin(2.0f * static_cast<float>(M_PI) * hz * i / 8000.0f)
                    + noiseShare * noise(generator);
            ASSERT_EQ(workspace.DominantFrequency(samples.data(), length, 8000),
                      DominantFrequency(samples.data(), length, 8000))
                << points << " points, " << hz << " Hz";
        }
    }
    // Other lengths fall back to the plain routine; sizes that are no power of two are refused.
    SpectrumWorkspace workspace(256);
    std::vector<float> tone(1024);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(2.0f * static_cast<float>(M_PI) * 1000.0f * i / 8000.0f);
    // 1024 samples do not fit a 256-point workspace, yet the answer still matches the plain
    // routine. A size of 300 leaves points at 0.
    EXPECT_EQ(workspace.DominantFrequency(tone.data(), 1024, 8000), 1000);
    EXPECT_EQ(SpectrumWorkspace(300).points(), 0);
}

TEST(SpectrumWorkspace, StrongestShareTellsToneFromNoise)
{
    std::mt19937 generator(5);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    std::vector<float> samples(256);
    SpectrumWorkspace workspace(256);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * std::sin(2.0f * static_cast<float>(M_PI) * 450.0f * i / 8000.0f);
    // A clean 450 Hz tone at 0.3 puts more than 0.8 of the power in the strongest bin. Gaussian
    // noise of deviation 0.1 puts less than 0.15 there.
    workspace.DominantFrequency(samples.data(), 256, 8000);
    EXPECT_GT(workspace.strongestShare(), 0.8f);
    for (float &sample : samples)
        sample = noise(generator);
    workspace.DominantFrequency(samples.data(), 256, 8000);
    EXPECT_LT(workspace.strongestShare(), 0.15f);
}

} // namespace
