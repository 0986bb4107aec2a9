/*
 * Performs the encoder's pitch analysis: an open-loop delay for the whole frame, then the
 * closed-loop integer and fractional delay of each subframe, the adaptive-codebook gain and the
 * delay's index. Pitch_ol_fast rescales the signal, searches three delay sections over even
 * samples, and favours a shorter delay when a longer one lies near its multiple. Pitch_fr3_fast
 * correlates the target with the impulse response through Cor_h_X, picks the best integer delay
 * against the past excitation, then tries fractions -1 and +1 with Pred_lt_3 and leaves the
 * winner's interpolated excitation in place. Enc_lag3 codes the delay and, on a first subframe,
 * sets the range searched in the second.
 */
#include "voxtrel/codecs/g729/pitch_search.h"

#include "voxtrel/codecs/g729/bounded_sums.h"
#include "voxtrel/codecs/g729/fixed_functions.h"

#include <algorithm>

namespace voxtrel::g729 {

namespace {

constexpr int FrameLength = 80;

// Sum of signal[j] × signal[j - delay] over the even samples of the frame; plain when the
// energy of the whole buffer keeps every partial sum inside 32 bits.
Word32 EvenCorrelation(const Word16 *signal, Word16 delay, bool plain)
{
    if (plain) {
        int32_t sum = 0;
        for (int j = 0; j < FrameLength; j += 2)
            sum += static_cast<int32_t>(signal[j]) * signal[j - delay];
        // Doubling the plain int32 sum gives the same value as the L_mac loop when nothing
        // saturates.
        return 2 * sum;
    }
    Word32 sum = 0;
    for (int j = 0; j < FrameLength; j += 2)
        sum = L_mac(sum, signal[j], signal[j - delay]);
    return sum;
}

struct SectionBest
{
    Word16 delay;
    Word32 correlation;
};

SectionBest SearchSection(const Word16 *signal, Word16 from, Word16 to, Word16 step, bool plain)
{
    // Min32 as the starting score lets the first delay whose correlation exceeds it take over.
    SectionBest best{from, Min32};
    for (Word16 delay = from; delay < to; delay = static_cast<Word16>(delay + step)) {
        const Word32 correlation = EvenCorrelation(signal, delay, plain);
        if (L_sub(correlation, best.correlation) > 0)
            best = {delay, correlation};
    }
    return best;
}

// correlation / sqrt(energy of the delayed signal), on 16 bits.
Word16 NormalisedCorrelation(const Word16 *signal, const SectionBest &best)
{
    // Starting at 1 keeps the argument of Inv_sqrt from being zero.
    Word32 energy = 1;
    for (int i = 0; i < FrameLength; i += 2)
        energy = L_mac(energy, signal[i - best.delay], signal[i - best.delay]);
    energy = Inv_sqrt(energy);
    Word16 correlationHigh;
    Word16 correlationLow;
    Word16 energyHigh;
    Word16 energyLow;
    L_Extract(best.correlation, correlationHigh, correlationLow);
    L_Extract(energy, energyHigh, energyLow);
    return extract_l(Mpy_32(correlationHigh, correlationLow, energyHigh, energyLow));
}

// start + sum x[i] y[i], normalised, with its exponent; from the second pair of vectors,
// with the exponent less scaleBack, when the first overflows.
Word16 NormalisedProduct(Word32 start, const Word16 *x, const Word16 *y, const Word16 *scaledX,
                         const Word16 *scaledY, Word16 scaleBack, Word16 &exponent)
{
    bool overflow = false;
    Word32 sum = start;
    for (int i = 0; i < SubframeLength; ++i)
        sum = L_mac(sum, x[i], y[i], &overflow);
    if (overflow) {
        sum = start;
        for (int i = 0; i < SubframeLength; ++i)
            sum = L_mac(sum, scaledX[i], scaledY[i]);
    }
    // The sum is normalised and rounded to 16 bits. The exponent then loses scaleBack, because
    // scaled inputs make the sum 2^scaleBack times smaller.
    exponent = norm_l(sum);
    const Word16 value = round_fx(L_shl(sum, exponent));
    if (overflow)
        exponent = sub(exponent, scaleBack);
    return value;
}

Word32 Dot_Product(const Word16 *x, const Word16 *y)
{
    Word32 sum = 0;
    for (int i = 0; i < SubframeLength; ++i)
        sum = L_mac(sum, x[i], y[i]);
    return sum;
}

} // namespace

Word16 Pitch_ol_fast(const Word16 signal[])
{
    // scaled runs from index -PitchMaximum to FrameLength - 1, which covers the past samples that
    // every delay reads.
    Word16 buffer[PitchMaximum + FrameLength];
    Word16 *scaled = buffer + PitchMaximum;

    // Scaled by 1/8 when the energy overflows, by 8 when it is below 2^20.
    bool overflow = false;
    Word32 energy = 0;
    // The energy counts only even samples, as the correlations do.
    for (int i = -PitchMaximum; i < FrameLength; i += 2)
        energy = L_mac(energy, signal[i], signal[i], &overflow);
    for (int i = -PitchMaximum; i < FrameLength; ++i) {
        if (overflow)
            scaled[i] = shr(signal[i], 3);
        else if (L_sub(energy, 1048576) < 0)
            scaled[i] = shl(signal[i], 3);
        else
            scaled[i] = signal[i];
    }

    // Three sections that cannot hold a multiple of each other's delays: 20-39, 40-79 and
    // 80-143 (every second delay, then both neighbours of the best).
    const bool plain = Energy(scaled - PitchMaximum, PitchMaximum + FrameLength) <= Max32;
    SectionBest first = SearchSection(scaled, 20, 40, 1, plain);
    Word16 max1 = NormalisedCorrelation(scaled, first);
    const SectionBest second = SearchSection(scaled, 40, 80, 1, plain);
    Word16 max2 = NormalisedCorrelation(scaled, second);
    SectionBest third = SearchSection(scaled, 80, PitchMaximum, 2, plain);
    const Word16 centre = third.delay;
    for (const Word16 neighbour : {static_cast<Word16>(centre + 1), static_cast<Word16>(centre - 1)}) {
        const Word32 correlation = EvenCorrelation(scaled, neighbour, plain);
        if (L_sub(correlation, third.correlation) > 0)
            third = {neighbour, correlation};
    }
    const Word16 max3 = NormalisedCorrelation(scaled, third);

    // Favour the smaller delay when a larger one is near its multiple.
    Word16 difference = sub(shl(second.delay, 1), third.delay);
    if (sub(abs_s(difference), 5) < 0)
        max2 = add(max2, shr(max3, 2));
    difference = add(difference, second.delay);
    if (sub(abs_s(difference), 7) < 0)
        max2 = add(max2, shr(max3, 2));
    difference = sub(shl(first.delay, 1), second.delay);
    if (sub(abs_s(difference), 5) < 0)
        max1 = add(max1, mult(max2, 6554));
    difference = add(difference, first.delay);
    if (sub(abs_s(difference), 7) < 0)
        max1 = add(max1, mult(max2, 6554));

    // A later section replaces the choice only with a strictly larger score, so ties keep the
    // smaller delay.
    Word16 delay = first.delay;
    if (sub(max1, max2) < 0) {
        max1 = max2;
        delay = second.delay;
    }
    if (sub(max1, max3) < 0)
        delay = third.delay;
    return delay;
}

void Cor_h_X(const Word16 h[SubframeLength], const Word16 x[SubframeLength],
             Word16 d[SubframeLength])
{
    Word32 wide[SubframeLength];
    Word32 largest = 0;
    const bool plain = CorrelationCannotSaturate(Energy(x, SubframeLength), Energy(h, SubframeLength));
    for (int i = 0; i < SubframeLength; ++i) {
        Word32 sum = 0;
        if (plain) {
            // PlainDot over the overlap of x shifted by i with h, doubled to match L_mac.
            sum = 2 * PlainDot(x + i, h, SubframeLength - i);
        } else {
            for (int j = i; j < SubframeLength; ++j)
                sum = L_mac(sum, x[j], h[j - i]);
        }
        wide[i] = sum;
        if (L_sub(L_abs(sum), largest) > 0)
            largest = L_abs(sum);
    }
    Word16 shift = norm_l(largest);
    if (sub(shift, 16) > 0)
        shift = 16;
    // d = wide >> (18 - norm), with norm capped at 16, so the largest correlation keeps its top
    // bits below bit 13. This leaves headroom for the sums in Dot_Product.
    shift = sub(18, shift);
    for (int i = 0; i < SubframeLength; ++i)
        d[i] = extract_l(L_shr(wide[i], shift));
}

PitchDelay Pitch_fr3_fast(Word16 excitation[], const Word16 target[], const Word16 h[],
                          Word16 lowest, Word16 highest, bool firstSubframe)
{
    Word16 correlations[SubframeLength];
    Cor_h_X(h, target, correlations);

    Word32 best = Min32;
    Word16 delay = lowest;
    // highest is included in the search.
    for (Word16 candidate = lowest; candidate <= highest; ++candidate) {
        // excitation - candidate points at the past excitation lagging by candidate samples.
        const Word32 correlation = Dot_Product(correlations, excitation - candidate);
        if (L_sub(correlation, best) > 0) {
            best = correlation;
            delay = candidate;
        }
    }

    // Pred_lt_3 writes the delay's interpolated excitation into excitation[0 .. SubframeLength),
    // and best is rescored on it.
    Pred_lt_3(excitation, delay, 0, SubframeLength);
    best = Dot_Product(correlations, excitation);
    PitchDelay chosen{delay, 0};
    // On a first subframe, delays above 84 are coded without a fraction, so fraction 0 is kept.
    if (firstSubframe && sub(delay, 84) > 0)
        return chosen;

    Word16 kept[SubframeLength];
    // kept always holds the excitation of the best fraction so far.
    std::copy(excitation, excitation + SubframeLength, kept);
    Pred_lt_3(excitation, delay, -1, SubframeLength);
    Word32 correlation = Dot_Product(correlations, excitation);
    if (L_sub(correlation, best) > 0) {
        best = correlation;
        chosen.fraction = -1;
        std::copy(excitation, excitation + SubframeLength, kept);
    }
    Pred_lt_3(excitation, delay, 1, SubframeLength);
    correlation = Dot_Product(correlations, excitation);
    // When +1 wins, excitation already holds its values; otherwise the best is copied back.
    if (L_sub(correlation, best) > 0)
        chosen.fraction = 1;
    else
        std::copy(kept, kept + SubframeLength, excitation);
    return chosen;
}

Word16 G_pitch(const Word16 target[], const Word16 filtered[], Word16 coefficients[4])
{
    Word16 scaled[SubframeLength];
    for (int i = 0; i < SubframeLength; ++i)
        scaled[i] = shr(filtered[i], 2);

    // <y1,y1> and <xn,y1>, from y1 / 4 when they overflow.
    Word16 exponentYy;
    Word16 exponentXy;
    // y/4 squared is 16 times smaller, hence a scale-back of 4. The cross term has only one scaled
    // factor, hence 2.
    const Word16 yy = NormalisedProduct(1, filtered, filtered, scaled, scaled, 4, exponentYy);
    const Word16 xy = NormalisedProduct(0, target, filtered, target, scaled, 2, exponentXy);
    coefficients[0] = yy;
    coefficients[1] = sub(15, exponentYy);
    coefficients[2] = xy;
    coefficients[3] = sub(15, exponentXy);
    // With a correlation that is not positive, the gain is 0 and coefficients[3] is set to -15.
    if (xy <= 0) {
        coefficients[3] = -15;
        return 0;
    }
    // yy is normalised to at least 16384 and xy/2 stays below that, which keeps div_s in range.
    // The shift by the exponent difference undoes both normalisations.
    Word16 gain = div_s(shr(xy, 1), yy);
    gain = shr(gain, sub(exponentXy, exponentYy));
    if (sub(gain, 19661) > 0)
        gain = 19661; // 1.2 in Q14
    return gain;
}

Word16 Enc_lag3(PitchDelay delay, Word16 &lowest, Word16 &highest, bool firstSubframe)
{
    if (!firstSubframe) {
        // The second subframe is coded relative to lowest: 3 × (T - lowest) + 2 + fraction. For
        // example, lowest 40, T 43 and fraction -1 give 10.
        Word16 steps = sub(delay.integer, lowest);
        steps = add(add(steps, steps), steps);
        return add(add(steps, 2), delay.fraction);
    }
    Word16 index;
    // Up to 85 the index is 3T - 58 + fraction, so T 85 gives 197. Above 85 it is T + 112, so T 86
    // gives 198.
    if (sub(delay.integer, 85) <= 0) {
        const Word16 triple = add(add(delay.integer, delay.integer), delay.integer);
        index = add(sub(triple, 58), delay.fraction);
    } else {
        index = add(delay.integer, 112);
    }
    // The next search spans the ten delays from T - 5 to T + 4. It is shifted inward when it would
    // cross PitchMinimum or PitchMaximum.
    lowest = sub(delay.integer, 5);
    if (sub(lowest, PitchMinimum) < 0)
        lowest = PitchMinimum;
    highest = add(lowest, 9);
    if (sub(highest, PitchMaximum) > 0) {
        highest = PitchMaximum;
        lowest = sub(highest, 9);
    }
    return index;
}

} // namespace voxtrel::g729
