/*
 * Measures Post_Process's gain: one second of cosine goes through a single filter state in blocks
 * of 80 samples. The peak of the second half, past the start-up transient, is then divided by the
 * input amplitude. The test expects DC and 30 Hz attenuated, a gain of two in the passband, and
 * saturation at the top of the range.
 */
#include "voxtrel/codecs/g729/post_processing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace voxtrel::g729;

double OutputLevel(double frequency, Word16 amplitude)
{
    HighPassState state;
    ResetHighPass(state);
    std::vector<Word16> signal(8000);
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = static_cast<Word16>(amplitude * std::cos(2 * std::numbers::pi * frequency * n / 8000));
    for (size_t start = 0; start < signal.size(); start += 80)
        Post_Process(state, signal.data() + start, 80);
    double peak = 0;
    for (size_t n = 4000; n < signal.size(); ++n)
        peak = std::max(peak, std::abs(static_cast<double>(signal[n])));
    return peak / amplitude;
}

// 100 Hz high-pass with the output doubled; saturation instead of wrapping.
TEST(G729PostProcessing, HighPassAndDoubling)
{
    EXPECT_LT(OutputLevel(0, 4000), 0.01);
    EXPECT_LT(OutputLevel(30, 4000), 0.5);
    EXPECT_NEAR(OutputLevel(1000, 4000), 2.0, 0.1); // 0.25 dB of ripple
    EXPECT_NEAR(OutputLevel(3000, 4000), 2.0, 0.1);
    // 30000 doubled would be 60000, so saturation holds the peak at 32767, a ratio of about 1.092.
    EXPECT_NEAR(OutputLevel(1000, 30000), 32767.0 / 30000, 1e-3);
}

} // namespace
