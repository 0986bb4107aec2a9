/*
 * Post-filters each decoded 80-sample frame in two 40-sample sub-frames. The synthesis is
 * inverse-filtered by A(z/0.55) into a residual, which passes through the harmonic filter, the
 * tilt compensation and the all-pole A(z/0.7) filter; agc then rescales the result towards the
 * unfiltered sub-frame's energy. PostfilterState carries everything between calls: the residual
 * history the pitch filter looks back into, the synthesis filter memory, the tilt memory and the
 * smoothed gain. ResetPostfilter must therefore run before the first frame, and frames must arrive
 * in order.
 */
#include "voxtrel/codecs/g729/postfilter.h"

#include "voxtrel/codecs/g729/fixed_functions.h"
#include "voxtrel/codecs/g729/lpc_filters.h"
#include "voxtrel/codecs/g729/bounded_sums.h"

#include <algorithm>
#include <iterator>

namespace voxtrel::g729 {

namespace {

constexpr Word16 NumeratorGamma = 18022;   // 0.55
constexpr Word16 DenominatorGamma = 22938; // 0.70
constexpr Word16 TiltFactor = 26214;       // 0.8
constexpr Word16 GainSmoothing = 29491;    // 0.9
// About 0.1 (3276): each sample, agc moves this share of the way from its current gain to its
// target.
constexpr Word16 GainStep = 32767 - GainSmoothing;
constexpr int ImpulseLength = 22;
constexpr Word16 PitchGamma = 16384;             // 0.5
constexpr Word16 InversePitchGamma = 21845;      // 1 / 1.5
constexpr Word16 PitchGammaShare = 10923;        // 0.5 / 1.5

// Harmonic post-filter around the decoded delay: the best integer delay in
// [lowest, highest] by correlation, applied when the prediction gain exceeds 3 dB.
void pit_pst_filt(const Word16 *signal, const Word16 *scaled, Word16 lowest, Word16 highest,
                  Word16 *output)
{
    // The scaled residual, a quarter of a 16-bit value, never holds -32768.
    const int64_t bound = MaxAbs(scaled - highest, highest + SubframeLength);
    // The strict comparison keeps the lowest delay among equal correlations, and delay starts at
    // lowest in case no correlation beats Min32.
    Word32 bestCorrelation = Min32;
    Word16 delay = lowest;
    for (Word16 candidate = lowest; candidate <= highest; ++candidate) {
        const Word32 correlation = MacSum(0, scaled, scaled - candidate, SubframeLength, bound);
        if (L_sub(correlation, bestCorrelation) > 0) {
            bestCorrelation = correlation;
            delay = candidate;
        }
    }

    // Energies of the chosen delayed segment and of the current one. A negative best correlation
    // counts as zero, which fails the 3 dB test below unless the energy product rounds to zero.
    const Word32 delayedEnergy = MacSum(1, scaled - delay, scaled - delay, SubframeLength, bound);
    const Word32 energy = MacSum(1, scaled, scaled, SubframeLength, bound);
    if (bestCorrelation < 0)
        bestCorrelation = 0;

    // All three values take the same shift, set by the largest, so their ratios survive the move
    // to 16 bits.
    const Word32 largest = std::max({bestCorrelation, delayedEnergy, energy});
    const Word16 shift = norm_l(largest);
    Word16 correlation16 = round_fx(L_shl(bestCorrelation, shift));
    Word16 delayedEnergy16 = round_fx(L_shl(delayedEnergy, shift));
    const Word16 energy16 = round_fx(L_shl(energy, shift));

    // Off below 3 dB: correlation² < energy × delayed energy / 2.
    Word32 test = L_mult(correlation16, correlation16);
    test = L_sub(test, L_shr(L_mult(delayedEnergy16, energy16), 1));
    if (test < 0) {
        std::copy(signal, signal + SubframeLength, output);
        return;
    }

    Word16 presentGain;
    Word16 pastGain;
    // An optimal gain corr/delayedEnergy above 1 is limited to 1, giving weights 1/1.5 and
    // 0.5/1.5. Otherwise, with g = corr/delayedEnergy, the past weight is 0.5g/(1+0.5g), and both
    // terms are halved so the sum fits 16 bits. For example, corr16 8000 and delayedEnergy16 16000
    // become 2000 and 8000, so pastGain = div_s(2000, 10000) = 6553 (0.2) and presentGain = 26214.
    // div_s needs a numerator no larger than the sum, which holds because delayedEnergy16 is not
    // negative.
    if (sub(correlation16, delayedEnergy16) > 0) {
        presentGain = InversePitchGamma;
        pastGain = PitchGammaShare;
    } else {
        correlation16 = shr(mult(correlation16, PitchGamma), 1);
        delayedEnergy16 = shr(delayedEnergy16, 1);
        const Word16 sum = add(correlation16, delayedEnergy16);
        // A zero sum leaves the residual unchanged.
        if (sum > 0) {
            pastGain = div_s(correlation16, sum);
            presentGain = sub(32767, pastGain);
        } else {
            presentGain = 32767;
            pastGain = 0;
        }
    }
    // Reads the unscaled residual delay samples back, from the history Post_Filter keeps in front
    // of the sub-frame.
    for (int i = 0; i < SubframeLength; ++i)
        output[i] = add(mult(presentGain, signal[i]), mult(pastGain, signal[i - delay]));
}

// First-order tilt compensation 1 - g z^-1, in place.
void preemphasis(Word16 &memory, Word16 *signal, Word16 factor)
{
    // Runs backwards so that each sample subtracts its unmodified predecessor. The last input
    // sample is saved first to become the next sub-frame's memory.
    const Word16 last = signal[SubframeLength - 1];
    for (int i = SubframeLength - 1; i > 0; --i)
        signal[i] = sub(signal[i], mult(factor, signal[i - 1]));
    signal[0] = sub(signal[0], mult(factor, memory));
    memory = last;
}

// Scales the filtered sub-frame towards the energy of the unfiltered one, smoothly.
void agc(Word16 &pastGain, const Word16 *input, Word16 *output)
{
    // Both energies are taken on copies divided by 4.
    Word16 scaled[SubframeLength];
    for (int i = 0; i < SubframeLength; ++i)
        scaled[i] = shr(output[i], 2);
    Word32 energy = MacSum(0, scaled, scaled, SubframeLength, MaxAbs(scaled, SubframeLength));
    // A silent output needs no scaling, and the gain restarts from 0.
    if (energy == 0) {
        pastGain = 0;
        return;
    }
    // Normalising one bit short keeps outputGain at most 16384, while inputGain is at least 16384,
    // so div_s's numerator never exceeds its denominator.
    Word16 exponent = sub(norm_l(energy), 1);
    const Word16 outputGain = round_fx(L_shl(energy, exponent));

    for (int i = 0; i < SubframeLength; ++i)
        scaled[i] = shr(input[i], 2);
    energy = MacSum(0, scaled, scaled, SubframeLength, MaxAbs(scaled, SubframeLength));

    Word16 target = 0;
    if (energy != 0) {
        const Word16 shift = norm_l(energy);
        const Word16 inputGain = round_fx(L_shl(energy, shift));
        exponent = sub(exponent, shift);
        // The ratio is output energy over input energy, with the exponents folded in by the
        // shifts. Inv_sqrt turns it into the amplitude factor sqrt(input/output), and the product
        // with GainStep is the 0.1 share added each sample.
        Word32 ratio = L_deposit_l(div_s(outputGain, inputGain));
        ratio = L_shl(ratio, 7);
        ratio = L_shr(ratio, exponent);
        ratio = Inv_sqrt(ratio);
        target = mult(round_fx(L_shl(ratio, 9)), GainStep);
    }
    Word16 gain = pastGain;
    // gain becomes 0.9 gain + 0.1 target per sample, in Q12. The shift by 3 with extract_h divides
    // output × gain by 4096, so a gain of 4096 leaves a sample unchanged. After a silent input the
    // target is 0, and the gain decays towards 0.
    for (int i = 0; i < SubframeLength; ++i) {
        gain = add(mult(gain, GainSmoothing), target);
        output[i] = extract_h(L_shl(L_mult(output[i], gain), 3));
    }
    pastGain = gain;
}

} // namespace

void ResetPostfilter(PostfilterState &state)
{
    std::fill(std::begin(state.residualBuffer), std::end(state.residualBuffer), 0);
    std::fill(std::begin(state.scaledResidualBuffer), std::end(state.scaledResidualBuffer), 0);
    std::fill(std::begin(state.synthesisMemory), std::end(state.synthesisMemory), 0);
    state.tiltMemory = 0;
    // 4096 is unity gain in Q12.
    state.pastGain = 4096;
}

void Post_Filter(PostfilterState &state, Word16 synthesis[], const Word16 lpc[],
                 const Word16 delays[2], Word16 frameType)
{
    // Both pointers sit PitchMaximum samples into their buffers, so indices -PitchMaximum..-1 hold
    // the previous sub-frames' residual.
    Word16 *residual = state.residualBuffer + PitchMaximum;
    Word16 *scaledResidual = state.scaledResidualBuffer + PitchMaximum;
    Word16 filtered[FrameLength];
    Word16 postfiltered[SubframeLength];

    for (int subframe = 0; subframe < 2; ++subframe) {
        const int start = subframe * SubframeLength;
        const Word16 *a = lpc + subframe * (LpcOrder + 1);

        // The search window holds seven integer delays centred on the decoded one; delay 60 gives
        // 57..63. Near the top, the window slides down to end at PitchMaximum.
        Word16 lowest = sub(delays[subframe], 3);
        Word16 highest = add(lowest, 6);
        if (sub(highest, PitchMaximum) > 0) {
            highest = PitchMaximum;
            lowest = sub(highest, 6);
        }

        Word16 numerator[LpcOrder + 1];
        Word16 denominator[LpcOrder + 1];
        Weight_Az(a, NumeratorGamma, numerator);
        Weight_Az(a, DenominatorGamma, denominator);

        // Residu reads the ten samples before synthesis + start, which for the first sub-frame are
        // synthesis[-10..-1].
        Residu(numerator, synthesis + start, residual, SubframeLength);
        for (int j = 0; j < SubframeLength; ++j)
            scaledResidual[j] = shr(residual[j], 2);

        if (frameType == 1)
            pit_pst_filt(residual, scaledResidual, lowest, highest, postfiltered);
        else
            std::copy(residual, residual + SubframeLength, postfiltered);

        // Tilt from the first two correlations of the impulse response of
        // A(z/0.55)/A(z/0.7), truncated.
        Word16 impulse[ImpulseLength] = {};
        std::copy(numerator, numerator + LpcOrder + 1, impulse);
        Word16 zeroMemory[LpcOrder] = {};
        // Filtering the zero-padded numerator with zero memory gives the first 22 samples of the
        // impulse response of A(z/0.55)/A(z/0.7).
        Syn_filt(denominator, impulse, impulse, ImpulseLength, zeroMemory, false);
        Word32 sum = L_mult(impulse[0], impulse[0]);
        for (int i = 1; i < ImpulseLength; ++i)
            sum = L_mac(sum, impulse[i], impulse[i]);
        const Word16 first = extract_h(sum);
        sum = L_mult(impulse[0], impulse[1]);
        for (int i = 1; i < ImpulseLength - 1; ++i)
            sum = L_mac(sum, impulse[i], impulse[i + 1]);
        // tilt = 0.8 r1/r0 for a positive r1. div_s gets a numerator no larger than r0, since the
        // lag-1 sum of a sequence cannot exceed its energy.
        Word16 tilt = extract_h(sum);
        if (tilt <= 0)
            tilt = 0;
        else
            tilt = div_s(mult(tilt, TiltFactor), first);
        preemphasis(state.tiltMemory, postfiltered, tilt);

        // synthesisMemory carries the all-pole filter's state across sub-frames and frames.
        Syn_filt(denominator, postfiltered, filtered + start, SubframeLength,
                 state.synthesisMemory, true);
        // agc compares against the unfiltered sub-frame, which is still in synthesis because the
        // filtered output stays in a separate buffer until the end.
        agc(state.pastGain, synthesis + start, filtered + start);

        // Moves the last PitchMaximum samples of residual and scaled residual to the front, so the
        // next sub-frame's look-back finds them.
        std::copy(residual + SubframeLength - PitchMaximum, residual + SubframeLength,
                  residual - PitchMaximum);
        std::copy(scaledResidual + SubframeLength - PitchMaximum,
                  scaledResidual + SubframeLength, scaledResidual - PitchMaximum);
    }
    // The last ten unfiltered samples are saved before the frame is overwritten, which meets the
    // next call's precondition on synthesis[-10..-1]. Swapping these two copies would save
    // filtered samples instead.
    std::copy(synthesis + FrameLength - LpcOrder, synthesis + FrameLength,
              synthesis - LpcOrder);
    std::copy(filtered, filtered + FrameLength, synthesis);
}

} // namespace voxtrel::g729
