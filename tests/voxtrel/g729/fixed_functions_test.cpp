/*
 * Checks the fixed-point logarithm, power and inverse square root helpers against their
 * floating-point definitions across the whole positive Word32 range, and pins their outputs for
 * zero and negative input.
 */
#include "voxtrel/codecs/g729/fixed_functions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace voxtrel::g729;

TEST(G729FixedFunctions, LogPowerAndInverseRootFollowTheirDefinitions)
{
    // Multiplying by 1.37 each step runs from 1 to just below 2^31, so every exponent of Log2 and
    // Inv_sqrt is reached at least once.
    for (double value = 1.0; value < 2.1e9; value *= 1.37) {
        const auto x = static_cast<Word32>(value);
        Word16 exponent;
        Word16 fraction;
        Log2(x, exponent, fraction);
        // The fraction is in Q15, so an exponent of 3 with a fraction of 16384 stands for log2 of
        // about 11.3.
        EXPECT_NEAR(exponent + fraction / 32768.0, std::log2(static_cast<double>(x)), 2e-4) << x;
        // Inv_sqrt answers 1 / sqrt(x) in Q30.
        const double root = Inv_sqrt(x) / 1073741824.0;
        EXPECT_NEAR(root * std::sqrt(static_cast<double>(x)), 1.0, 1e-3) << x;
    }
    for (int step = 0; step < 32; ++step) {
        // The largest step, 31 × 1021 = 31651, stays below 32768 and so inside the Q15 fraction
        // range.
        const auto fraction = static_cast<Word16>(step * 1021);
        for (const Word16 exponent : {0, 7, 14, 30}) {
            const double expected = std::pow(2.0, exponent + fraction / 32768.0);
            // The half-unit added to the relative tolerance covers the rounding to an integer,
            // which dominates for exponent 0, where results are near 1.
            EXPECT_NEAR(Pow2(exponent, fraction), expected, expected * 1e-4 + 0.5)
                << exponent << " " << fraction;
        }
    }
}

TEST(G729FixedFunctions, NonPositiveInputs)
{
    Word16 exponent = 5;
    Word16 fraction = 5;
    // Zero and negative inputs both give exponent 0 and fraction 0, overwriting the 5s placed
    // beforehand; Inv_sqrt gives 0x3fffffff for either.
    Log2(0, exponent, fraction);
    EXPECT_EQ(exponent, 0);
    EXPECT_EQ(fraction, 0);
    Log2(-7, exponent, fraction);
    EXPECT_EQ(exponent, 0);
    EXPECT_EQ(Inv_sqrt(0), 0x3fffffff);
    EXPECT_EQ(Inv_sqrt(-1), 0x3fffffff);
}

} // namespace
