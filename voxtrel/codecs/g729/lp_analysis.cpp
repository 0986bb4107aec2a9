/*
 * Derives a frame's LP coefficients. Autocorr windows the signal and forms normalised
 * double-precision autocorrelations, Lag_window scales them, and Levinson solves for the Q12
 * filter. LevinsonState carries the last stable filter and its first two reflection coefficients
 * across frames. ResetLevinson sets it to A(z) = 1, and each successful Levinson call overwrites
 * it.
 */
#include "voxtrel/codecs/g729/lp_analysis.h"

#include "voxtrel/codecs/g729/bounded_sums.h"

#include <algorithm>
#include <iterator>

namespace voxtrel::g729 {

void Autocorr(const Word16 signal[AnalysisWindowLength], Autocorrelations &result)
{
    Word16 windowed[AnalysisWindowLength];
    for (int i = 0; i < AnalysisWindowLength; ++i)
        windowed[i] = mult_r(signal[i], AnalysisWindow[i]);

    // The energy's partial sums only grow, so the saturating sum overflows exactly when
    // the wide one leaves 32 bits.
    result.exponent = 1;
    // The energy starts at 1, so r[0] is never zero. Each overflowing pass shifts every windowed
    // sample down by 2 bits, which cuts the energy by 16, and raises the exponent by 4.
    int64_t energy;
    for (;;) {
        energy = 1;
        for (const Word16 value : windowed)
            energy += 2 * static_cast<int32_t>(value) * value;
        if (energy <= Max32)
            break;
        for (Word16 &value : windowed)
            value = shr(value, 2);
        result.exponent = add(result.exponent, 4);
    }
    // Every lag is shifted by the same norm as the energy, so all r[i] share r[0]'s scale. The
    // factor 2 on the lags matches the doubling in L_mac.
    const Word16 norm = norm_l(static_cast<Word32>(energy));
    L_Extract(L_shl(static_cast<Word32>(energy), norm), result.high[0], result.low[0]);
    result.exponent = sub(result.exponent, norm);

    // |sum y[j] y[j+i]| stays below the energy, so these sums cannot clip either.
    for (int i = 1; i <= AutocorrelationOrder; ++i) {
        const Word32 sum = 2 * PlainDot(windowed, windowed + i, AnalysisWindowLength - i);
        L_Extract(L_shl(sum, norm), result.high[i], result.low[i]);
    }
}

void Lag_window(Autocorrelations &autocorrelations)
{
    for (int i = 1; i <= AutocorrelationOrder; ++i) {
        const Word32 product = Mpy_32(autocorrelations.high[i], autocorrelations.low[i],
                                      LagWindowHigh[i - 1], LagWindowLow[i - 1]);
        L_Extract(product, autocorrelations.high[i], autocorrelations.low[i]);
    }
}

void ResetLevinson(LevinsonState &state)
{
    std::fill(std::begin(state.previousLpc), std::end(state.previousLpc), 0);
    // 4096 is 1.0 in Q12, so the fallback before any stable frame is A(z) = 1.
    state.previousLpc[0] = 4096;
    state.previousReflection[0] = 0;
    state.previousReflection[1] = 0;
}

namespace {

// Alpha × (1 - K²), K and the result in double precision.
Word32 ShrinkByReflection(Word16 alphaHigh, Word16 alphaLow, Word16 kHigh, Word16 kLow)
{
    // Max32 - K² stands for 1 - K² in Q31.
    Word32 square = L_abs(Mpy_32(kHigh, kLow, kHigh, kLow));
    square = L_sub(Max32, square);
    Word16 high;
    Word16 low;
    L_Extract(square, high, low);
    return Mpy_32(alphaHigh, alphaLow, high, low);
}

} // namespace

LevinsonResult Levinson(LevinsonState &state, const Autocorrelations &autocorrelations,
                        Word16 a[LpcOrder + 1])
{
    const Word16 *rHigh = autocorrelations.high;
    const Word16 *rLow = autocorrelations.low;
    LevinsonResult result{};
    Word16 aHigh[LpcOrder + 1];
    Word16 aLow[LpcOrder + 1];
    Word16 nextHigh[LpcOrder + 1];
    Word16 nextLow[LpcOrder + 1];
    Word16 kHigh;
    Word16 kLow;

    // K = A[1] = -R[1] / R[0]
    Word32 t1 = L_Comp(rHigh[1], rLow[1]);
    // Div_32 is given a non-negative numerator and the sign is restored afterwards, so a positive
    // R[1] gives a negative K.
    Word32 t0 = Div_32(L_abs(t1), rHigh[0], rLow[0]);
    if (t1 > 0)
        t0 = L_negate(t0);
    L_Extract(t0, kHigh, kLow);
    result.reflection[0] = kHigh;
    // K in Q31, shifted by 4, gives Q27, the format every a[] keeps during the recursion.
    L_Extract(L_shr(t0, 4), aHigh[1], aLow[1]); // Q27

    t0 = ShrinkByReflection(rHigh[0], rLow[0], kHigh, kLow);
    Word16 alphaExponent = norm_l(t0);
    Word16 alphaHigh;
    Word16 alphaLow;
    L_Extract(L_shl(t0, alphaExponent), alphaHigh, alphaLow);

    for (int i = 2; i <= LpcOrder; ++i) {
        t0 = 0;
        for (int j = 1; j < i; ++j)
            t0 = L_add(t0, Mpy_32(rHigh[j], rLow[j], aHigh[i - j], aLow[i - j]));
        // Mpy_32 of a Q31 r and a Q27 a gives Q27. Shifting by 4 returns the sum to Q31 before
        // r[i] is added.
        t0 = L_shl(t0, 4);
        t0 = L_add(t0, L_Comp(rHigh[i], rLow[i]));

        // K = -t0 / Alpha
        Word32 k = Div_32(L_abs(t0), alphaHigh, alphaLow);
        if (t0 > 0)
            k = L_negate(k);
        // Alpha was normalised up by alphaExponent, so the quotient is shifted back by the same
        // amount.
        k = L_shl(k, alphaExponent);
        L_Extract(k, kHigh, kLow);
        result.reflection[i - 1] = kHigh;

        // A magnitude above 32750 is treated as unstable and the previous filter is returned. Only
        // reflection[0..1] are replaced; the later entries keep what this frame has already
        // written.
        if (sub(abs_s(kHigh), 32750) > 0) {
            std::copy(state.previousLpc, state.previousLpc + LpcOrder + 1, a);
            result.reflection[0] = state.previousReflection[0];
            result.reflection[1] = state.previousReflection[1];
            result.stable = false;
            return result;
        }

        // New coefficients go to next[] so that every update still reads the old a[i-j]. They are
        // copied back only after alpha has been updated.
        for (int j = 1; j < i; ++j) {
            t0 = Mpy_32(kHigh, kLow, aHigh[i - j], aLow[i - j]);
            t0 = L_add(t0, L_Comp(aHigh[j], aLow[j]));
            L_Extract(t0, nextHigh[j], nextLow[j]);
        }
        L_Extract(L_shr(k, 4), nextHigh[i], nextLow[i]);

        t0 = ShrinkByReflection(alphaHigh, alphaLow, kHigh, kLow);
        const Word16 norm = norm_l(t0);
        L_Extract(L_shl(t0, norm), alphaHigh, alphaLow);
        alphaExponent = add(alphaExponent, norm);

        std::copy(nextHigh + 1, nextHigh + i + 1, aHigh + 1);
        std::copy(nextLow + 1, nextLow + i + 1, aLow + 1);
    }

    // The shift undoes alpha's normalisation.
    result.residualEnergy = shr(alphaHigh, alphaExponent);
    result.stable = true;
    a[0] = 4096;
    for (int i = 1; i <= LpcOrder; ++i)
        a[i] = round_fx(L_shl(L_Comp(aHigh[i], aLow[i]), 1));
    std::copy(a, a + LpcOrder + 1, state.previousLpc);
    state.previousReflection[0] = result.reflection[0];
    state.previousReflection[1] = result.reflection[1];
    return result;
}

} // namespace voxtrel::g729
