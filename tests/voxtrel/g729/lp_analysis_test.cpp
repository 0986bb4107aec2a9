// The encoder's pre-processing, LP analysis and LP to LSP conversion.

#include "tests/voxtrel/g729/g729_oracle.h"
#include "voxtrel/codecs/g729/lp_analysis.h"
#include "voxtrel/codecs/g729/lsp_conversion.h"
#include "voxtrel/codecs/g729/pre_processing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace voxtrel::g729;

double Autocorrelation(const Autocorrelations &r, int i)
{
    return (r.high[i] * 65536.0 + r.low[i] * 2.0) / 2147483648.0;
}

// Levinson-Durbin in double precision on the same autocorrelations.
std::vector<double> ReferenceLpc(const Autocorrelations &r)
{
    std::vector<double> a(LpcOrder + 1, 0.0);
    a[0] = 1.0;
    double error = Autocorrelation(r, 0);
    for (int i = 1; i <= LpcOrder; ++i) {
        double sum = Autocorrelation(r, i);
        for (int j = 1; j < i; ++j)
            sum += a[static_cast<size_t>(j)] * Autocorrelation(r, i - j);
        const double k = -sum / error;
        std::vector<double> next = a;
        for (int j = 1; j < i; ++j)
            next[static_cast<size_t>(j)] = a[static_cast<size_t>(j)] + k * a[static_cast<size_t>(i - j)];
        next[static_cast<size_t>(i)] = k;
        a = next;
        error *= 1 - k * k;
    }
    return a;
}

std::vector<Word16> SpeechWindow(size_t start)
{
    const std::vector<int16_t> &speech = voxtrel::g729_oracle::MinuteOfSpeech();
    return std::vector<Word16>(speech.begin() + static_cast<long>(start),
                               speech.begin() + static_cast<long>(start) + AnalysisWindowLength);
}

TEST(G729LpAnalysis, LevinsonFollowsTheDoublePrecisionRecursion)
{
    ASSERT_FALSE(voxtrel::g729_oracle::MinuteOfSpeech().empty()) << "espeak-ng or sox missing";
    LevinsonState state;
    ResetLevinson(state);
    int stable = 0;
    for (size_t start = 8000; start < 40 * 8000; start += 8000) {
        std::vector<Word16> window = SpeechWindow(start);
        HighPassState preState;
        ResetHighPass(preState);
        Pre_Process(preState, window.data(), AnalysisWindowLength);
        Autocorrelations r;
        Autocorr(window.data(), r);
        Lag_window(r);
        Word16 a[LpcOrder + 1];
        const LevinsonResult result = Levinson(state, r, a);
        if (!result.stable)
            continue;
        ++stable;
        const std::vector<double> reference = ReferenceLpc(r);
        EXPECT_EQ(a[0], 4096);
        for (int i = 1; i <= LpcOrder; ++i)
            EXPECT_NEAR(a[i] / 4096.0, reference[static_cast<size_t>(i)], 2e-3) << start << " " << i;
        for (int i = 0; i < LpcOrder; ++i)
            EXPECT_LT(std::abs(result.reflection[i]), 32767);
    }
    EXPECT_GT(stable, 30);
}

TEST(G729LpAnalysis, LoudInputIsScaledBeforeItsEnergyOverflows)
{
    std::vector<Word16> loud(AnalysisWindowLength);
    for (size_t n = 0; n < loud.size(); ++n)
        loud[n] = static_cast<Word16>(32000 * std::sin(0.3 * static_cast<double>(n)));
    Autocorrelations r;
    Autocorr(loud.data(), r);
    EXPECT_GT(r.high[0], 16384);
    std::vector<Word16> quiet(loud.size());
    for (size_t n = 0; n < loud.size(); ++n)
        quiet[n] = static_cast<Word16>(loud[n] / 64);
    Autocorrelations q;
    Autocorr(quiet.data(), q);
    // Same shape, the level in the exponent: 64² is 12 powers of two.
    EXPECT_EQ(r.exponent - q.exponent, 12);
    EXPECT_NEAR(Autocorrelation(r, 1) / Autocorrelation(r, 0),
                Autocorrelation(q, 1) / Autocorrelation(q, 0), 1e-3);
}

// An unstable recursion keeps the last stable filter and its first two reflection
// coefficients.
TEST(G729LpAnalysis, UnstableRecursionRepeatsThePreviousFilter)
{
    LevinsonState state;
    ResetLevinson(state);
    Autocorrelations r{};
    r.high[0] = 16384;
    r.high[1] = 8000;
    Word16 first[LpcOrder + 1];
    ASSERT_TRUE(Levinson(state, r, first).stable);
    Autocorrelations bad{};
    bad.high[0] = 16384;
    bad.high[1] = 16383; // |K| at the limit
    bad.high[2] = -16384;
    Word16 second[LpcOrder + 1];
    const LevinsonResult result = Levinson(state, bad, second);
    EXPECT_FALSE(result.stable);
    EXPECT_TRUE(std::equal(first, first + LpcOrder + 1, second));
}

TEST(G729LpConversion, LspsOfAFilterGiveTheFilterBack)
{
    const Word16 lsf[LpcOrder] = {1500, 2900, 4800, 6600, 8700, 10700, 12800, 15600, 18300, 21000};
    Word16 lsp[LpcOrder];
    Lsf_lsp2(lsf, lsp);
    Word16 a[LpcOrder + 1];
    Lsp_Az(lsp, a);
    Word16 previous[LpcOrder] = {};
    Word16 found[LpcOrder];
    Az_lsp(a, found, previous);
    for (int i = 0; i < LpcOrder; ++i)
        EXPECT_NEAR(found[i], lsp[i], 40) << i;

    // An unstable filter (a zero at z = -2) has no ten roots on the circle: the previous
    // LSPs stand.
    const Word16 unstable[LpcOrder + 1] = {4096, 8192, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Az_lsp(unstable, found, lsp);
    EXPECT_TRUE(std::equal(found, found + LpcOrder, lsp));
}

TEST(G729PreProcessing, HighPassAndHalving)
{
    auto level = [](double frequency) {
        HighPassState state;
        ResetHighPass(state);
        std::vector<Word16> signal(8000);
        for (size_t n = 0; n < signal.size(); ++n)
            signal[n] = static_cast<Word16>(8000 * std::cos(2 * std::numbers::pi * frequency * n / 8000));
        Pre_Process(state, signal.data(), static_cast<int>(signal.size()));
        double peak = 0;
        for (size_t n = 4000; n < signal.size(); ++n)
            peak = std::max(peak, std::abs(static_cast<double>(signal[n])));
        return peak / 8000;
    };
    EXPECT_LT(level(0), 0.01);
    EXPECT_LT(level(50), 0.3);
    EXPECT_NEAR(level(1000), 0.5, 0.03);
    EXPECT_NEAR(level(3000), 0.5, 0.03);
}

} // namespace
