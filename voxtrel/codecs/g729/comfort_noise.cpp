/*
 * Makes Annex B comfort noise and the silence-description parameters. Each sub-frame of random
 * excitation mixes an adaptive part at a random delay, scaled Gaussian noise and four signed
 * pulses. The pulse gain is solved from a quadratic so the sub-frame reaches the target energy.
 * The SID gain is quantised from log2 of averaged energies, and the SID LSFs by a two-stage search
 * over both noise predictors, composed through the predictor memory shared with the decoder.
 * Encoder and decoder use the same seed-driven generator, so the same seed reproduces the same
 * noise.
 */
#include "voxtrel/codecs/g729/comfort_noise.h"

#include "voxtrel/codecs/g729/adaptive_codebook.h"
#include "voxtrel/codecs/g729/fixed_codebook.h"
#include "voxtrel/codecs/g729/fixed_functions.h"
#include "voxtrel/codecs/g729/lsp_conversion.h"
#include "voxtrel/codecs/g729/lsp_quantiser.h"
#include "voxtrel/codecs/g729/postfilter.h"

#include <algorithm>

namespace voxtrel::g729 {

namespace {

constexpr Word16 HalfSqrt40Minus1 = 19043; // (sqrt(40) × 0.5 / 2 - 1) in Q15
constexpr Word16 OneMinusAlphaSquared = 24576;
constexpr Word16 GainLimit = 5000;
// Number of first-stage survivors Qnt_e carries into its second stage.
constexpr int Candidates = 4;
constexpr Word16 LowestLsf = 40;
constexpr Word16 HighestLsf = 25681;
// lsfq_noise spaces neighbouring LSFs by twice this and backs the second-last off by this amount.
constexpr Word16 StableGap = 321;

// A sum of twelve uniform values: near Gaussian, in Q9.
Word16 Gauss(Word16 &seed)
{
    // Twelve sign-extended 16-bit values sum to at most 12 × 32768 in magnitude, so the 32-bit sum
    // cannot saturate; the shift by 7 brings it back into 16 bits.
    Word32 sum = 0;
    for (int i = 0; i < 12; ++i)
        sum = L_add(sum, L_deposit_l(Random(seed)));
    return extract_l(L_shr(sum, 7));
}

// sqrt(value / 2) bit by bit.
Word16 Sqrt(Word32 value)
{
    // Builds the root one bit at a time from 0x4000 down to 1, keeping a bit while 2 × trial²
    // (L_mult) still fits under value; for value 200 it settles on 10.
    Word16 root = 0;
    Word16 bit = 0x4000;
    for (int i = 0; i < 14; ++i) {
        const Word16 trial = add(root, bit);
        if (L_sub(value, L_mult(trial, trial)) >= 0)
            root = trial;
        bit = shr(bit, 1);
    }
    return root;
}

struct Pulses
{
    Word16 position[4];
    Word16 sign[4];
};

// One sub-frame of comfort noise at cur_gain; returns the pitch gain used.
Word16 NoiseSubframe(Word16 gain, Word16 *excitation, Word16 &seed, Word16 &delay)
{
    Word16 random = Random(seed);
    // The low two bits give -1, 0, 1 or 2, with 2 folded to 0, so the fraction is -1, 0 or 1 and 0
    // comes up twice as often.
    Word16 fraction = sub(static_cast<Word16>(random & 0x0003), 1);
    if (sub(fraction, 2) == 0)
        fraction = 0;
    random = shr(random, 2);
    // Six bits plus 40 give an integer delay from 40 to 103.
    delay = add(static_cast<Word16>(random & 0x003F), 40);
    random = shr(random, 6);
    Pulses pulses{};
    Word16 slot = static_cast<Word16>(random & 0x0007);
    // Pulse k lies at 5 × slot + k on its own track; slot 7 gives 35 for pulse 0 and 37 for pulse
    // 2.
    pulses.position[0] = add(shl(slot, 2), slot);
    random = shr(random, 3);
    pulses.sign[0] = static_cast<Word16>(random & 0x0001);
    random = shr(random, 1);
    slot = static_cast<Word16>(random & 0x0007);
    pulses.position[1] = add(add(shl(slot, 2), slot), 1);
    random = shr(random, 3);
    pulses.sign[1] = static_cast<Word16>(random & 0x0001);
    // The first draw's bits are used up, so pulses 2 and 3 take a fresh random value.
    random = Random(seed);
    slot = static_cast<Word16>(random & 0x0007);
    pulses.position[2] = add(add(shl(slot, 2), slot), 2);
    random = shr(random, 3);
    pulses.sign[2] = static_cast<Word16>(random & 0x0001);
    random = shr(random, 1);
    slot = static_cast<Word16>(random & 0x000F);
    // Pulse 3 uses four bits: the low bit picks offset 3 or 4 and the next three the slot, so all
    // four bits set place it at 4 + 35 = 39, the sub-frame's last sample.
    pulses.position[3] = add(static_cast<Word16>(slot & 1), 3);
    slot = static_cast<Word16>(shr(slot, 1) & 7);
    pulses.position[3] = add(pulses.position[3], add(shl(slot, 2), slot));
    random = shr(random, 4);
    pulses.sign[3] = static_cast<Word16>(random & 0x0001);
    Word16 pitchGain = static_cast<Word16>(Random(seed) & 0x1FFF); // below 0.5 in Q14
    // The same gain doubled into Q15 for mult_r below.
    const Word16 pitchGainQ15 = shl(pitchGain, 1);

    // Gaussian part scaled to 0.5 × gain × sqrt(40 / energy).
    Word16 gaussian[SubframeLength];
    // Energy of the unscaled Gaussian vector, used to normalise it.
    Word32 energy = 0;
    for (Word16 &value : gaussian) {
        value = Gauss(seed);
        energy = L_mac(energy, value, value);
    }
    // Inv_sqrt of half the energy, split into high and low words for the 32 × 16 multiply.
    energy = Inv_sqrt(L_shr(energy, 1));
    Word16 high;
    Word16 low;
    L_Extract(energy, high, low);
    // The Q15 constant holds only the part of the factor above 1, so gain is added back to form
    // the whole scaled gain.
    const Word16 scaledGain = add(gain, mult_r(gain, HalfSqrt40Minus1));
    Word32 factor = Mpy_32_16(high, low, scaledGain);
    // The factor is normalised into 16 bits; the residual shift - 14 is undone per sample by
    // shr_r, which shifts left when it is negative.
    Word16 shift = norm_l(factor);
    const Word16 factor16 = extract_h(L_shl(factor, shift));
    shift = sub(shift, 14);
    for (Word16 &value : gaussian)
        value = shr_r(mult_r(value, factor16), shift);

    // Random adaptive excitation plus the Gaussian part.
    Pred_lt_3(excitation, delay, fraction, SubframeLength);
    Word16 largest = 0;
    for (int i = 0; i < SubframeLength; ++i) {
        excitation[i] = add(mult_r(excitation[i], pitchGainQ15), gaussian[i]);
        const Word16 magnitude = abs_s(excitation[i]);
        if (sub(magnitude, largest) > 0)
            largest = magnitude;
    }
    // Scales so the largest magnitude is under 2^12: 20000 has norm_s 0 and gets shift 3, giving
    // 2500, while anything under 4096 keeps shift 0; 40 squares of such values cannot saturate the
    // L_mac sum.
    shift = 0;
    if (largest != 0) {
        shift = sub(3, norm_s(largest));
        if (shift <= 0)
            shift = 0;
    }
    Word16 scaled[SubframeLength];
    for (int i = 0; i < SubframeLength; ++i)
        scaled[i] = shr(excitation[i], shift);

    // The fixed pulses' gain x solves 4 x² + 2 b x + c = 0 for the target energy.
    Word32 scaledEnergy = 0;
    for (const Word16 value : scaled)
        scaledEnergy = L_mac(scaledEnergy, value, value);
    Word16 cross = 0;
    // cross is b: the scaled excitation at each pulse position, added for sign 1 and subtracted
    // for sign 0.
    for (int i = 0; i < 4; ++i) {
        const Word16 value = scaled[pulses.position[i]];
        cross = pulses.sign[i] == 0 ? sub(cross, value) : add(cross, value);
    }
    // k is the target energy derived from gain and the sub-frame length; it is shifted down by 1 +
    // 2 × shift to match the scaled excitation before the discriminant is formed.
    Word16 temp = extract_l(L_shr(L_mult(gain, SubframeLength), 6));
    const Word32 k = L_mult(gain, temp);
    Word32 delta = L_shr(k, add(1, shl(shift, 1)));
    delta = L_sub(delta, scaledEnergy);
    cross = shr(cross, 1);
    delta = L_mac(delta, cross, cross);
    shift = add(shift, 1);

    // A negative discriminant means no real pulse gain reaches the target with this adaptive part,
    // so the excitation falls back to the Gaussian part alone and the pitch gain passed to the
    // taming errors becomes 0.
    if (delta < 0) {
        // No real root: the adaptive part goes.
        std::copy(gaussian, gaussian + SubframeLength, excitation);
        Word16 bits = static_cast<Word16>(abs_s(gaussian[pulses.position[0]])
                                          | abs_s(gaussian[pulses.position[1]]));
        bits = static_cast<Word16>(bits | abs_s(gaussian[pulses.position[2]])
                                   | abs_s(gaussian[pulses.position[3]]));
        // Bit 14 set in any pulse sample selects the larger shift of 2, keeping cross within 16
        // bits.
        shift = (bits & 0x4000) == 0 ? 1 : 2;
        cross = 0;
        for (int i = 0; i < 4; ++i) {
            const Word16 value = shr(gaussian[pulses.position[i]], shift);
            cross = pulses.sign[i] == 0 ? sub(cross, value) : add(cross, value);
        }
        L_Extract(k, high, low);
        // The discriminant is rebuilt from k times OneMinusAlphaSquared at the new scale.
        delta = L_shr(Mpy_32_16(high, low, OneMinusAlphaSquared), sub(shl(shift, 1), 1));
        delta = L_mac(delta, cross, cross);
        pitchGain = 0;
    }

    const Word16 root = Sqrt(delta);
    Word16 x1 = sub(root, cross);
    const Word16 x2 = negate(add(cross, root));
    // Of the two roots, the one with the smaller magnitude is kept; on a tie root - cross stays.
    if (sub(abs_s(x2), abs_s(x1)) < 0)
        x1 = x2;
    // Undoes the scaling; shr_r shifts left when shift exceeds 2.
    Word16 pulseGain = shr_r(x1, sub(2, shift));
    // The pulse gain is clamped to ±5000 before the pulses are added to the excitation.
    if (pulseGain >= 0) {
        if (sub(pulseGain, GainLimit) > 0)
            pulseGain = GainLimit;
    } else if (add(pulseGain, GainLimit) < 0) {
        pulseGain = negate(GainLimit);
    }
    for (int i = 0; i < 4; ++i) {
        Word16 &value = excitation[pulses.position[i]];
        value = pulses.sign[i] != 0 ? add(value, pulseGain) : sub(value, pulseGain);
    }
    // A pitch gain below 0.5 in Q14, or 0 after the fallback; Calc_exc_rand passes it on to the
    // taming errors.
    return pitchGain;
}

// log2-domain energy to the SID gain index and its energy in dB.
Word16 Quant_Energy(Word32 energy, Word16 shift, Word16 &quantisedDb)
{
    Word16 exponent;
    Word16 fraction;
    Log2(energy, exponent, fraction);
    // e is log2 of energy / 2^shift in Q10: the exponent difference times 1024 plus the Q15
    // fraction divided by 32.
    Word16 e = add(shl(sub(exponent, shift), 10), mult_r(fraction, 1024));
    // Four regions: at or below the low limit index 0 (-12 dB), above the high limit index 31 (66
    // dB), and between them two linear segments in 4 dB and 2 dB steps.
    if (sub(e, -2721) <= 0) {
        quantisedDb = -12;
        return 0;
    }
    if (sub(e, 22111) > 0) {
        quantisedDb = 66;
        return 31;
    }
    if (sub(e, 4762) <= 0) {
        e = add(e, 3401);
        Word16 index = mult(e, 24);
        // The low segment starts at index 1, which decodes to 4 × 1 - 8 = -4 dB.
        if (index < 1)
            index = 1;
        quantisedDb = sub(shl(index, 2), 8);
        return index;
    }
    e = sub(e, 340);
    Word16 index = sub(shr(mult(e, 193), 2), 1);
    // The high segment starts at index 6, which decodes to 2 × 6 + 4 = 16 dB.
    if (index < 6)
        index = 6;
    quantisedDb = add(shl(index, 1), 4);
    return index;
}

// Rebuilds the quantised vector: the first-stage entry looked up through SidFirstStageEntries,
// plus a second-stage entry for each half, taken through that half's own row of
// SidSecondStageEntries with the same second index.
void FirstStageVector(Word16 first, Word16 second, Word16 vector[])
{
    std::copy(LspFirstStage[SidFirstStageEntries[first]],
              LspFirstStage[SidFirstStageEntries[first]] + LpcOrder, vector);
    for (int i = 0; i < HalfLsfCount; ++i)
        vector[i] = add(vector[i], LspSecondStage[SidSecondStageEntries[0][second]][i]);
    for (int i = HalfLsfCount; i < LpcOrder; ++i)
        vector[i] = add(vector[i], LspSecondStage[SidSecondStageEntries[1][second]][i]);
}

// Two-stage search with four survivors of the first stage over both predictors.
void Qnt_e(const Word16 errors[PredictorModes][LpcOrder], const Word16 weights[],
           Word16 quantised[], Word16 &mode, Word16 indices[2])
{
    // First stage: 32 entries for each predictor, unweighted, scaled by the predictor.
    Word16 sums[PredictorModes * 32];
    for (int p = 0; p < PredictorModes; ++p) {
        for (int m = 0; m < 32; ++m) {
            Word32 acc = 0;
            for (int l = 0; l < LpcOrder; ++l) {
                const Word16 d = sub(errors[p][l], LspFirstStage[SidFirstStageEntries[m]][l]);
                acc = L_mac(acc, d, d);
            }
            // Each predictor's distance is multiplied by its SidPredictorWeight so the two modes
            // are compared on one scale.
            sums[p * 32 + m] = mult(extract_h(acc), SidPredictorWeight[p]);
        }
    }
    Word16 survivorMode[Candidates];
    Word16 survivorEntry[Candidates];
    Word16 residual[Candidates][LpcOrder];
    // Four passes of a minimum search; each winner's sum is set to Max16 so later passes skip it,
    // and strict < keeps the lowest predictor and entry on ties.
    for (int q = 0; q < Candidates; ++q) {
        Word16 smallest = Max16;
        survivorMode[q] = 0;
        survivorEntry[q] = 0;
        for (int p = 0; p < PredictorModes; ++p) {
            for (int m = 0; m < 32; ++m) {
                if (sub(sums[p * 32 + m], smallest) < 0) {
                    smallest = sums[p * 32 + m];
                    survivorMode[q] = static_cast<Word16>(p);
                    survivorEntry[q] = static_cast<Word16>(m);
                }
            }
        }
        sums[survivorMode[q] * 32 + survivorEntry[q]] = Max16;
    }
    // The residual each survivor leaves for the second stage.
    for (int q = 0; q < Candidates; ++q) {
        for (int l = 0; l < LpcOrder; ++l)
            residual[q][l] = sub(errors[survivorMode[q]][l],
                                 LspFirstStage[SidFirstStageEntries[survivorEntry[q]]][l]);
    }

    // Second stage: 16 entries for each survivor, weighted through its predictor's gain.
    Word16 smallest = Max16;
    Word16 bestSurvivor = 0;
    Word16 bestEntry = 0;
    for (int p = 0; p < Candidates; ++p) {
        const Word16 *gainSum = NoisePredictorSum[survivorMode[p]];
        for (int m = 0; m < 16; ++m) {
            Word32 acc = 0;
            for (int l = 0; l < LpcOrder; ++l) {
                // Components below HalfLsfCount take entry m from the lower-half table, the rest
                // from the upper one.
                const int half = l < HalfLsfCount ? 0 : 1;
                // The weight of component l is 4 × gainSum[l]² times its LSF weight.
                Word16 weight = extract_h(L_shl(L_mult(gainSum[l], gainSum[l]), 2));
                weight = mult(weight, weights[l]);
                const Word16 d = sub(residual[p][l],
                                     LspSecondStage[SidSecondStageEntries[half][m]][l]);
                weight = extract_h(L_shl(L_mult(weight, d), 3));
                acc = L_mac(acc, weight, d);
            }
            const Word16 sum = extract_h(acc);
            if (sub(sum, smallest) < 0) {
                smallest = sum;
                bestSurvivor = static_cast<Word16>(p);
                bestEntry = static_cast<Word16>(m);
            }
        }
    }
    indices[1] = bestEntry;
    // The stored first index is the survivor's codebook entry, not its rank among the survivors.
    indices[0] = survivorEntry[bestSurvivor];
    mode = survivorMode[bestSurvivor];
    FirstStageVector(indices[0], indices[1], quantised);
}

} // namespace

Word16 NextNoiseGain(Word16 current, Word16 sidGain, bool firstSilentFrame)
{
    if (firstSilentFrame)
        return sidGain;
    // Moving from 800 towards 1600: 700 + 200 = 900.
    return add(mult_r(current, 28672), mult_r(sidGain, 4096)); // 7/8 and 1/8
}

Word16 Random(Word16 &seed)
{
    // seed × 31821 + 13849 kept to its low 16 bits; L_mult doubles the product and L_shr halves it
    // back, and since |seed| × 31821 × 2 stays below 2^31 nothing saturates.
    seed = extract_l(L_add(L_shr(L_mult(seed, 31821), 1), 13849));
    return seed;
}

void Calc_exc_rand(Word16 gain, Word16 excitation[], Word16 &seed, ExcitationErrors *errors)
{
    // Zero gain gives a silent frame without drawing from the seed; the taming errors still
    // advance twice, with gain 0 and a delay one beyond a sub-frame.
    if (gain == 0) {
        std::fill(excitation, excitation + FrameLength, 0);
        if (errors != nullptr) {
            for (int s = 0; s < 2; ++s)
                update_exc_err(*errors, 0, SubframeLength + 1);
        }
        return;
    }
    for (int s = 0; s < 2; ++s) {
        Word16 delay = 0;
        // The second sub-frame's adaptive part can read the first sub-frame written just before
        // it.
        const Word16 pitchGain = NoiseSubframe(gain, excitation + s * SubframeLength, seed, delay);
        if (errors != nullptr)
            update_exc_err(*errors, pitchGain, delay);
    }
}

Word16 Qua_Sidgain(const Word16 energies[], const Word16 shifts[], Word16 count,
                   Word16 &quantisedDb)
{
    Word32 energy;
    Word16 shift;
    Word16 high;
    Word16 low;
    // With count 0, the single kept energy at its own shift, times SidEnergyFactor[0], is
    // quantised with shift 0.
    if (count == 0) {
        L_Extract(L_shl(L_deposit_l(energies[0]), shifts[0]), high, low);
        energy = Mpy_32_16(high, low, SidEnergyFactor[0]);
        shift = 0;
    } else {
        shift = shifts[0];
        for (int i = 1; i < count; ++i) {
            if (shifts[i] < shift)
                shift = shifts[i];
        }
        // A common exponent: the smallest shift raised by 16 minus this count's margin, so each
        // energy is aligned by shift - shifts[i] before summing.
        shift = add(shift, static_cast<Word16>(16 - SidEnergyMargin[count]));
        energy = 0;
        for (int i = 0; i < count; ++i)
            energy = L_add(energy, L_shl(L_deposit_l(energies[i]), sub(shift, shifts[i])));
        L_Extract(energy, high, low);
        // The sum times SidEnergyFactor[count] gives the average that Quant_Energy takes together
        // with the common shift.
        energy = Mpy_32_16(high, low, SidEnergyFactor[count]);
    }
    return Quant_Energy(energy, shift, quantisedDb);
}

void lsfq_noise(const Word16 lsp[], Word16 lspQuantised[], LsfPredictorMemory &memory,
                Word16 indices[3])
{
    Word16 lsf[LpcOrder];
    Lsp_lsf2(lsp, lsf);
    // Spread to about 100 Hz.
    if (lsf[0] < LowestLsf)
        lsf[0] = LowestLsf;
    for (int i = 0; i < LpcOrder - 1; ++i) {
        if (sub(lsf[i + 1], lsf[i]) < 2 * StableGap)
            lsf[i + 1] = add(lsf[i], 2 * StableGap);
    }
    // Capping the top can undo the spacing, so the second-last LSF is then moved StableGap below
    // the last.
    if (lsf[LpcOrder - 1] > HighestLsf)
        lsf[LpcOrder - 1] = HighestLsf;
    if (lsf[LpcOrder - 1] < lsf[LpcOrder - 2])
        lsf[LpcOrder - 2] = sub(lsf[LpcOrder - 1], StableGap);

    Word16 weights[LpcOrder];
    Get_wegt(lsf, weights);
    Word16 errors[PredictorModes][LpcOrder];
    // One prediction error for each predictor mode; Qnt_e chooses among them.
    for (Word16 mode = 0; mode < PredictorModes; ++mode)
        Lsp_prev_extract(lsf, errors[mode], SilencePredictor(mode), memory);

    Word16 vector[LpcOrder];
    Word16 mode;
    Word16 entries[2];
    Qnt_e(errors, weights, vector, mode, entries);
    indices[0] = mode;
    indices[1] = entries[0];
    indices[2] = entries[1];

    Lsp_expand_1_2(vector, 10);
    Word16 lsfQuantised[LpcOrder];
    // Composition reads the predictor memory before the update shifts this vector into it;
    // swapping the two calls would predict from the current frame.
    Lsp_prev_compose(vector, lsfQuantised, SilencePredictor(mode), memory);
    Lsp_prev_update(vector, memory);
    Lsp_stability(lsfQuantised);
    Lsf_lsp2(lsfQuantised, lspQuantised);
}

void sid_lsfq_decode(const Word16 indices[3], Word16 lsp[], LsfPredictorMemory &memory)
{
    Word16 vector[LpcOrder];
    FirstStageVector(indices[1], indices[2], vector);
    // At least 10 (0.0012) between neighbours.
    for (int j = 1; j < LpcOrder; ++j) {
        // Half of (v[j-1] - v[j] + 10), taken through extract_h, moves each pair apart: 1000 and
        // 1004 give 3, ending at 997 and 1007, exactly 10 apart.
        Word32 acc = L_mult(vector[j - 1], 16384);
        acc = L_mac(acc, vector[j], -16384);
        acc = L_mac(acc, 10, 16384);
        const Word16 half = extract_h(acc);
        if (half > 0) {
            vector[j - 1] = sub(vector[j - 1], half);
            vector[j] = add(vector[j], half);
        }
    }
    Word16 lsf[LpcOrder];
    // Composes with the predictor mode in indices[0], then applies the same memory update as
    // lsfq_noise, so encoder and decoder predictors stay in step.
    Lsp_prev_compose(vector, lsf, SilencePredictor(indices[0]), memory);
    Lsp_prev_update(vector, memory);
    Lsp_stability(lsf);
    Lsf_lsp2(lsf, lsp);
}

} // namespace voxtrel::g729
