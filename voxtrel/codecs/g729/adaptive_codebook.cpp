/*
 * Decodes the transmitted pitch delay indices into an integer delay with a fraction in thirds, and
 * builds the adaptive codebook excitation by interpolating the past excitation at that delay.
 * Dec_lag3_second needs the integer delay that Dec_lag3_first returned for the first sub-frame.
 * Pred_lt_3 takes either result, writes excitation[0..length) and reads only samples before each
 * output.
 */
#include "voxtrel/codecs/g729/adaptive_codebook.h"

#include "voxtrel/codecs/g729/tables.h"
#include "voxtrel/codecs/g729/bounded_sums.h"

#include <algorithm>

namespace voxtrel::g729 {

namespace {
constexpr Word16 Resolution = 3;
constexpr Word16 OneThird = 10923;
} // namespace

PitchDelay Dec_lag3_first(Word16 index)
{
    if (sub(index, 197) < 0) {
        // Division by 3 is mult by 1/3 in Q15: index 0 gives integer 19 and fraction 0 - 57 + 58 =
        // 1 (19 1/3), and index 1 gives 20 and -1 (19 2/3).
        const Word16 integer = add(mult(add(index, 2), OneThird), 19);
        const Word16 triple = add(add(integer, integer), integer);
        return {integer, add(sub(index, triple), 58)};
    }
    // Index 197 gives 85 with no fraction.
    return {sub(index, 112), 0};
}

PitchDelay Dec_lag3_second(Word16 index, Word16 firstInteger)
{
    // The ten integer delays searched start five below the first delay and are moved inward so
    // they stay within 20 .. 143.
    Word16 lowest = sub(firstInteger, 5);
    if (sub(lowest, PitchMinimum) < 0)
        lowest = PitchMinimum;
    const Word16 highest = add(lowest, 9);
    if (sub(highest, PitchMaximum) > 0)
        lowest = sub(PitchMaximum, 9);
    const Word16 steps = sub(mult(add(index, 2), OneThird), 1);
    const Word16 triple = add(add(steps, steps), steps);
    // Index 2 lands on lowest itself with fraction 0; index 0 gives lowest - 1 with fraction 1.
    return {add(steps, lowest), sub(sub(index, 2), triple)};
}

void Pred_lt_3(Word16 excitation[], Word16 delay, Word16 fraction, int length)
{
    const Word16 *past = &excitation[-delay];
    // A negative fraction becomes its positive complement against the next older sample: fraction
    // 1 turns into -1, then 2, with past one sample earlier.
    fraction = negate(fraction);
    if (fraction < 0) {
        fraction = add(fraction, Resolution);
        --past;
    }
    // Taps of both phases in the order of the samples they weigh: 20 taps over
    // past[j - 9 .. j + 10] for output j.
    Word16 taps[2 * InterpolationHalfLength];
    for (int i = 0; i < InterpolationHalfLength; ++i) {
        taps[InterpolationHalfLength - 1 - i] = PitchInterpolationFilter[fraction + Resolution * i];
        taps[InterpolationHalfLength + i]
            = PitchInterpolationFilter[Resolution - fraction + Resolution * i];
    }
    const int64_t tapSum = SumAbs(taps, 2 * InterpolationHalfLength);
    // The largest magnitude in the window so far; with a short delay the window reaches into
    // this sub-frame's own output, which is written before it enters.
    int64_t largest = MaxAbs(past - (InterpolationHalfLength - 1), 2 * InterpolationHalfLength);
    for (int j = 0; j < length; ++j) {
        const Word16 *window = past + j - (InterpolationHalfLength - 1);
        Word32 sum;
        // tapSum × largest bounds every partial sum, so when it cannot clip, the doubled plain dot
        // product equals the L_mac chain of the fallback.
        if (SumCannotSaturate(0, tapSum * largest)) {
            sum = 2 * PlainDot(taps, window, 2 * InterpolationHalfLength);
        } else {
            sum = 0;
            for (int i = 0, k = 0; i < InterpolationHalfLength; ++i, k += Resolution) {
                sum = L_mac(sum, past[j - i], PitchInterpolationFilter[fraction + k]);
                sum = L_mac(sum, past[j + 1 + i], PitchInterpolationFilter[Resolution - fraction + k]);
            }
        }
        excitation[j] = round_fx(sum);
        // This is the sample that joins the next output's window, so largest stays at least the
        // maximum over every window read so far.
        const int64_t entering = std::abs(static_cast<int32_t>(window[2 * InterpolationHalfLength]));
        largest = std::max(largest, entering);
    }
}

} // namespace voxtrel::g729
