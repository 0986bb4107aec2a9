/*
 * Quantises a sub-frame's pitch and code gains jointly. The caller supplies the first two
 * coefficients of the quadratic error and Corr_xy2 the other three. Qua_gain solves for the
 * unquantised optimum, Gbk_presel places a window of 4 first and 8 second codebook entries around
 * it, and the full search keeps the pair of least error. Values travel as a mantissa with an
 * exponent, meaning mantissa × 2^-exponent, so alignment shifts right whichever term has the
 * larger exponent.
 */
#include "voxtrel/codecs/g729/gain_quantiser.h"

#include "voxtrel/codecs/g729/fixed_codebook.h"
#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

namespace {

constexpr int FirstCandidates = 4;
constexpr int SecondCandidates = 8;
constexpr Word16 InverseCoefficient = -17103; // Q19
constexpr Word16 TamedPitchGainQ9 = 481;
constexpr Word16 TamedPitchGainLimit = 16383; // below 1.0 in Q14

// A normalised correlation with its exponent.
void Normalised(Word32 sum, Word16 base, Word16 &value, Word16 &exponent)
{
    // round_fx keeps the high 16 bits of the normalised sum. The exponent is therefore the shift
    // plus base, where base already subtracts 16 for that high half.
    const Word16 shift = norm_l(sum);
    value = round_fx(L_shl(sum, shift));
    exponent = add(shift, base);
}

// (a0 a1 - b0 b1) aligned on the smaller exponent, halved, normalised: value and exponent.
void Difference(Word32 first, Word16 firstExponent, Word32 second, Word16 secondExponent,
                Word16 &value, Word16 &exponent)
{
    Word32 difference;
    // Both operands are halved before subtracting, so two full-range products cannot saturate the
    // difference; the exponent drops by one to match.
    if (sub(firstExponent, secondExponent) > 0) {
        difference = L_sub(L_shr(first, add(sub(firstExponent, secondExponent), 1)),
                           L_shr(second, 1));
        exponent = sub(secondExponent, 1);
    } else {
        difference = L_sub(L_shr(first, 1),
                           L_shr(second, add(sub(secondExponent, firstExponent), 1)));
        exponent = sub(firstExponent, 1);
    }
    const Word16 shift = norm_l(difference);
    value = extract_h(L_shl(difference, shift));
    exponent = sub(add(exponent, shift), 16);
}

// The first entries of both codebooks to search, from thresholds around the optimum.
void Gbk_presel(const Word16 bestGain[2], Word16 predicted, Word16 &first, Word16 &second)
{
    const Word16 (*coef)[2] = GainPreselectionCoefficients;
    const Word32 (*longCoef)[2] = GainPreselectionCoefficientsLong;

    // x = (best_gain[1] - (coef[0][0] best_gain[0] + coef[1][1]) gcode0) inv_coef
    const Word32 scaledPitch = L_mult(coef[0][0], bestGain[0]);
    Word32 acc = L_add(scaledPitch, L_shr(longCoef[1][1], 15));
    Word32 predictedPart = L_mult(extract_h(acc), predicted);
    acc = L_sub(L_shl(L_deposit_l(bestGain[1]), 7), predictedPart);
    const Word32 x = L_mult(extract_h(L_shl(acc, 2)), InverseCoefficient);

    // y = (coef[1][0] (-coef[0][1] + best_gain[0] coef[0][0]) gcode0
    //      - coef[0][0] best_gain[1]) inv_coef
    acc = L_sub(scaledPitch, L_shr(longCoef[0][1], 10));
    const Word16 term = mult(extract_h(acc), predicted);
    const Word32 product = L_mult(term, coef[1][0]);
    acc = L_sub(product, L_shr(L_mult(coef[0][0], bestGain[1]), 3));
    const Word32 y = L_mult(extract_h(L_shl(acc, 2)), InverseCoefficient);

    constexpr Word16 shiftY = (14 + 4 + 1) - 16;
    constexpr Word16 shiftX = (15 + 4 + 1) - 15;
    // Scaling a threshold by a negative prediction reverses the inequality, so the direction of
    // each comparison follows the sign of predicted.
    const bool rising = predicted > 0;
    auto passes = [rising](Word32 value, Word32 threshold) {
        const Word32 difference = L_sub(value, threshold);
        return rising ? difference > 0 : difference < 0;
    };
    first = 0;
    // Each loop stops at the table size minus the window, so candidate + 3 and candidate + 7 stay
    // inside the 8- and 16-entry codebooks.
    while (first < FirstGainEntries - FirstCandidates
           && passes(y, L_shr(L_mult(GainFirstThresholds[first], predicted), shiftY)))
        ++first;
    second = 0;
    while (second < SecondGainEntries - SecondCandidates
           && passes(x, L_shr(L_mult(GainSecondThresholds[second], predicted), shiftX)))
        ++second;
}

} // namespace

void Corr_xy2(const Word16 xn[], const Word16 y1[], const Word16 y2[], Word16 coefficients[5],
              Word16 exponents[5])
{
    // y2 drops from Q12 to Q9 here. A doubled Q9 square is Q19, and a doubled product with a Q0
    // signal is Q10; these are the bases passed below, less 16.
    Word16 scaled[SubframeLength];
    for (int i = 0; i < SubframeLength; ++i)
        scaled[i] = shr(y2[i], 3);

    // Starting at 1 keeps each sum above zero, so even a silent code vector gives a mantissa that
    // can be normalised.
    Word32 sum = 1;
    for (int i = 0; i < SubframeLength; ++i)
        sum = L_mac(sum, scaled[i], scaled[i]);
    Normalised(sum, 19 - 16, coefficients[2], exponents[2]);

    sum = 1;
    for (int i = 0; i < SubframeLength; ++i)
        sum = L_mac(sum, xn[i], scaled[i]);
    Word16 value;
    Word16 exponent;
    Normalised(sum, 10 - 16, value, exponent);
    // Negating and lowering the exponent by one doubles the value, which gives the -2<xn,y2> term.
    coefficients[3] = negate(value);
    exponents[3] = sub(exponent, 1);

    sum = 1;
    for (int i = 0; i < SubframeLength; ++i)
        sum = L_mac(sum, y1[i], scaled[i]);
    Normalised(sum, 10 - 16, coefficients[4], exponents[4]);
    exponents[4] = sub(exponents[4], 1);
}

Word16 Qua_gain(PastQuantisedEnergies &energies, const Word16 code[], const Word16 coefficients[5],
                const Word16 exponents[5], bool taming, SubframeGains &gains)
{
    const PredictedGain predicted = Gain_predict(energies, code, SubframeLength);
    const Word16 gcode0 = predicted.gain;
    const Word16 exponentGcode0 = predicted.exponent;

    // tmp = -1 / (4 c0 c2 - c4²)
    Word32 product1 = L_mult(coefficients[0], coefficients[2]);
    Word16 exponent1 = add(add(exponents[0], exponents[2]), 1 - 2);
    Word32 product2 = L_mult(coefficients[4], coefficients[4]);
    Word16 exponent2 = add(add(exponents[4], exponents[4]), 1);
    Word32 difference;
    Word16 exponent;
    if (sub(exponent1, exponent2) > 0) {
        difference = L_sub(L_shr(product1, sub(exponent1, exponent2)), product2);
        exponent = exponent2;
    } else {
        difference = L_sub(product1, L_shr(product2, sub(exponent2, exponent1)));
        exponent = exponent1;
    }
    Word16 shift = norm_l(difference);
    const Word16 denominator = extract_h(L_shl(difference, shift));
    const Word16 exponentDenominator = sub(add(exponent, shift), 16);
    // Normalisation puts a positive denominator at 16384 or more, as div_s needs a numerator no
    // larger than its divisor. The negation supplies the minus sign of tmp.
    const Word16 inverseDenominator = negate(div_s(16384, denominator));
    const Word16 exponentInverse = sub(14 + 15, exponentDenominator);

    // best_gain[0] = (2 c2 c1 - c3 c4) tmp, in Q9
    Word16 bestGain[2];
    Word16 numerator;
    Word16 exponentNumerator;
    Difference(L_mult(coefficients[2], coefficients[1]), add(exponents[2], exponents[1]),
               L_mult(coefficients[3], coefficients[4]),
               add(add(exponents[3], exponents[4]), 1), numerator, exponentNumerator);
    // L_mult doubles the product and extract_h drops 16 bits, so the shift is the combined
    // exponent less 9 + 16 - 1, which leaves Q9.
    shift = sub(add(exponentNumerator, exponentInverse), 9 + 16 - 1);
    bestGain[0] = extract_h(L_shr(L_mult(numerator, inverseDenominator), shift));
    // With taming, the optimum pitch gain is capped before it steers the preselection.
    if (taming && sub(bestGain[0], TamedPitchGainQ9) > 0)
        bestGain[0] = TamedPitchGainQ9;

    // best_gain[1] = (2 c0 c3 - c1 c4) tmp, in Q2
    Difference(L_mult(coefficients[0], coefficients[3]), add(exponents[0], exponents[3]),
               L_mult(coefficients[1], coefficients[4]),
               add(add(exponents[1], exponents[4]), 1), numerator, exponentNumerator);
    shift = sub(add(exponentNumerator, exponentInverse), 2 + 16 - 1);
    bestGain[1] = extract_h(L_shr(L_mult(numerator, inverseDenominator), shift));

    // gcode0 in Q4
    Word16 predictedQ4;
    // The predicted gain is gcode0 × 2^-exponent. Exponent 7 means a right shift by 3 into Q4;
    // exponent 2 means a left shift by 2, done in 32 bits and taken from the high half.
    if (sub(exponentGcode0, 4) >= 0)
        predictedQ4 = shr(gcode0, sub(exponentGcode0, 4));
    else
        predictedQ4 = extract_h(L_shl(L_deposit_l(gcode0), sub(4 + 16, exponentGcode0)));

    Word16 candidate1;
    Word16 candidate2;
    Gbk_presel(bestGain, predictedQ4, candidate1, candidate2);

    // The error terms aligned on their smallest exponent, in double precision.
    Word16 termExponent[5];
    // Each exponent adds the scale of the gain term it will multiply. The smallest becomes the
    // common scale and the others shift right by their excess, for example exponent 20 against a
    // smallest of 18 shifts by 2.
    termExponent[0] = add(exponents[0], 13);
    termExponent[1] = add(exponents[1], 14);
    termExponent[2] = add(exponents[2], sub(shl(exponentGcode0, 1), 21));
    termExponent[3] = add(exponents[3], sub(exponentGcode0, 3));
    termExponent[4] = add(exponents[4], sub(exponentGcode0, 4));
    Word16 smallest = termExponent[0];
    for (int i = 1; i < 5; ++i) {
        if (sub(termExponent[i], smallest) < 0)
            smallest = termExponent[i];
    }
    Word16 high[5];
    Word16 low[5];
    for (int i = 0; i < 5; ++i) {
        const Word32 aligned = L_shr(L_deposit_h(coefficients[i]), sub(termExponent[i], smallest));
        // Each aligned coefficient is split into high and low parts, so the distance below is
        // accumulated in double precision.
        L_Extract(aligned, high[i], low[i]);
    }

    // Starting from Max32 with a strict comparison keeps the first pair of least distance. If
    // taming skips every pair, the preselected first entries remain.
    Word32 smallestDistance = Max32;
    Word16 index1 = candidate1;
    Word16 index2 = candidate2;
    for (int i = 0; i < FirstCandidates; ++i) {
        for (int j = 0; j < SecondCandidates; ++j) {
            const Word16 *entry1 = GainFirstCodebook[candidate1 + i];
            const Word16 *entry2 = GainSecondCodebook[candidate2 + j];
            const Word16 pitch = add(entry1[0], entry2[0]);
            if (taming && pitch >= TamedPitchGainLimit)
                continue;
            // The factor is the halved Q13 sum of both correction parts, the same Q12 half the
            // decoder uses, and codeGain is gcode0 scaled by it.
            const Word16 factor = extract_l(L_shr(L_add(L_deposit_l(entry1[1]),
                                                        L_deposit_l(entry2[1])), 1));
            const Word16 codeGain = mult(gcode0, factor);
            const Word16 terms[5] = {mult(pitch, pitch), pitch, mult(codeGain, codeGain),
                                     codeGain, mult(codeGain, pitch)};
            Word32 distance = 0;
            for (int t = 0; t < 5; ++t) {
                // distance = c0 gp² + c1 gp + c2 gc² + c3 gc + c4 gp gc. Each coefficient
                // contributes its high part times the term, plus its low part's share.
                distance = t == 0 ? L_mult(high[0], terms[0]) : L_mac(distance, high[t], terms[t]);
                distance = L_mac(distance, mult(low[t], terms[t]), 1);
            }
            if (L_sub(distance, smallestDistance) < 0) {
                smallestDistance = distance;
                index1 = static_cast<Word16>(candidate1 + i);
                index2 = static_cast<Word16>(candidate2 + j);
            }
        }
    }

    // The chosen gains and the energy update repeat Dec_gain's arithmetic step for step, so the
    // encoder's history matches the decoder's.
    gains.pitch = add(GainFirstCodebook[index1][0], GainSecondCodebook[index2][0]);
    const Word32 correction = L_add(L_deposit_l(GainFirstCodebook[index1][1]),
                                    L_deposit_l(GainSecondCodebook[index2][1]));
    const Word16 half = extract_l(L_shr(correction, 1));
    gains.code = extract_h(L_shl(L_mult(half, gcode0), add(negate(exponentGcode0), 4)));
    Gain_update(energies, correction);
    // Entries 0 and 7 map to 5 × 16 + 10 = 90, which Dec_gain decodes back to entries 0 and 7.
    return add(static_cast<Word16>(GainFirstMap[index1] * SecondGainEntries), GainSecondMap[index2]);
}

} // namespace voxtrel::g729
