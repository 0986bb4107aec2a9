/*
 * Classifies each frame as active or not from four features: full-band energy, low-band energy,
 * the spectral distance of the LSFs from their noise mean, and a zero-crossing rate. During the
 * first 32 frames, non-quiet frames are summed into the noise means, and at frame 32 the sums are
 * averaged. From then on, the differences between the means and the features go to MakeDec, whose
 * verdict forcing, hangover and silence rules then adjust. VoiceActivityState carries the means,
 * counters and minimum-energy history between calls, and its schedules key on exact frameCount
 * values (32, multiples of 8, 128, 129).
 */
#include "voxtrel/codecs/g729/voice_activity.h"

#include "voxtrel/codecs/g729/fixed_functions.h"

#include <algorithm>
#include <iterator>

namespace voxtrel::g729 {

namespace {

constexpr Word16 InitialFrames = 32;
constexpr Word16 InitialUpdates = 20;
constexpr int ZeroCrossingStart = 120;
constexpr int ZeroCrossingEnd = 200;
constexpr Word16 Quiet = 3072;

// 10 log10 of a double-precision energy with its exponent, less a constant, in Q11.
Word16 Decibels(Word32 energy, Word16 exponent)
{
    Word16 log2Exponent;
    Word16 fraction;
    Log2(energy, log2Exponent, fraction);
    // The autocorrelation exponent, less 2, is weighted like Log2's integer part, so it counts as
    // further powers of two.
    Word32 sum = Mpy_32_16(log2Exponent, fraction, 9864);
    sum = L_mac(sum, 9864, sub(sub(exponent, 1), 1));
    return sub(extract_h(L_shl(sum, 11)), 4875);
}

// The fixed decision regions of the standard in the space of the four differences.
bool MakeDec(Word16 dSLE, Word16 dSE, Word16 SD, Word16 dSZC)
{
    // Returns true as soon as any of the fourteen linear tests holds, so their order does not
    // change the result; false means the point lies on the noise side of every boundary.
    Word32 acc = L_shr(L_mac(L_mult(dSZC, -14680), 8192, -28521), 8);
    if (L_add(acc, L_deposit_h(SD)) > 0)
        return true;
    acc = L_shr(L_mac(L_mult(dSZC, 19065), 8192, -19446), 7);
    if (L_add(acc, L_deposit_h(SD)) > 0)
        return true;
    acc = L_shr(L_mac(L_mult(dSZC, 20480), 8192, 16384), 2);
    if (L_add(acc, L_deposit_h(dSE)) < 0)
        return true;
    acc = L_shr(L_mac(L_mult(dSZC, -16384), 8192, 19660), 2);
    if (L_add(acc, L_deposit_h(dSE)) < 0)
        return true;
    if (L_mac(L_mult(dSE, 32767), 1024, 30802) < 0)
        return true;
    if (L_mac(L_mac(L_mult(SD, -28160), 64, 19988), dSE, 512) < 0)
        return true;
    if (L_mac(L_mult(SD, 32767), 32, -30199) > 0)
        return true;
    acc = L_shr(L_mac(L_mult(dSZC, -20480), 8192, 22938), 2);
    if (L_add(acc, L_deposit_h(dSE)) < 0)
        return true;
    acc = L_shr(L_mac(L_mult(dSZC, 23831), 4096, 31576), 2);
    if (L_add(acc, L_deposit_h(dSE)) < 0)
        return true;
    if (L_mac(L_mult(dSE, 32767), 2048, 17367) < 0)
        return true;
    if (L_mac(L_mac(L_mult(SD, -22400), 32, 25395), dSLE, 256) < 0)
        return true;
    if (L_add(L_mac(L_mult(dSE, -30427), 256, -29959), L_deposit_h(dSLE)) > 0)
        return true;
    if (L_add(L_mac(L_mult(dSE, -23406), 512, 28087), L_deposit_h(dSLE)) < 0)
        return true;
    if (L_mac(L_mac(L_mult(dSE, 24576), 1024, 29491), dSLE, 16384) < 0)
        return true;
    return false;
}

// Weights for the noise means' updates: each factor multiplies the old mean, and its complement
// multiplies the new value.
struct Smoothing
{
    Word16 energy;
    Word16 energyComplement;
    Word16 zeroCrossings;
    Word16 zeroCrossingsComplement;
    Word16 lsf;
    Word16 lsfComplement;
};

// The noise means follow quickly at first, then ever more slowly.
Smoothing SmoothingFor(Word16 updateCount)
{
    // The old mean's weight rises with the number of updates: for the energies, from 0.75 during
    // the first 20 to about 0.995 after 60.
    if (sub(updateCount, InitialUpdates) < 0)
        return {24576, 8192, 26214, 6554, 19661, 13017};
    if (sub(updateCount, InitialUpdates + 10) < 0)
        return {31130, 1638, 30147, 2621, 21299, 11469};
    if (sub(updateCount, InitialUpdates + 20) < 0)
        return {31785, 983, 30802, 1966, 22938, 9830};
    if (sub(updateCount, InitialUpdates + 30) < 0)
        return {32440, 328, 31457, 1311, 24576, 8192};
    if (sub(updateCount, InitialUpdates + 40) < 0)
        return {32604, 164, 32440, 328, 24576, 8192};
    return {32604, 164, 32702, 66, 24576, 8192};
}

Word16 Blend(Word16 factor, Word16 mean, Word16 complement, Word16 value)
{
    return extract_h(L_mac(L_mult(factor, mean), complement, value));
}

// Adds value/32 (value × 1024 in Q15), so 32 frames sum to their mean.
Word16 Accumulate(Word16 mean, Word16 value)
{
    return extract_h(L_mac(L_deposit_h(mean), value, 1024));
}

// Rescales a sum of value/32 terms to the mean over the frames actually summed. With 16 quiet
// frames, MeanFactor 32767 and MeanShift 1 about double it, turning /32 into /16.
Word16 ScaleMean(Word16 mean, Word16 frames)
{
    return extract_h(L_shl(L_mult(mean, MeanFactor[frames]), MeanShift[frames]));
}

// Before frame 129, stores each 8-frame block's minimum in minimumBuffer[frameCount/8 - 1],
// filling all 16 slots by frame 128. Afterwards it slides the buffer by one block every 8 frames,
// so previousMinimum tracks the lowest energy of about the last 128 frames.
void TrackMinimum(VoiceActivityState &state, Word16 energy, Word16 frameCount)
{
    if (sub(frameCount, 129) < 0) {
        if (sub(energy, state.minimum) < 0) {
            state.minimum = energy;
            state.previousMinimum = energy;
        }
        if ((frameCount & 0x0007) == 0) {
            state.minimumBuffer[sub(shr(frameCount, 3), 1)] = state.minimum;
            state.minimum = Max16;
        }
    }
    if ((frameCount & 0x0007) == 0)
        state.previousMinimum = *std::min_element(std::begin(state.minimumBuffer),
                                                  std::end(state.minimumBuffer));
    if (sub(frameCount, 129) >= 0) {
        // On frames one past a multiple of 8, a new block starts: minimum restarts from
        // previousMinimum, and nextMinimum from Max16.
        if (((frameCount & 0x0007) ^ 0x0001) == 0) {
            state.minimum = state.previousMinimum;
            state.nextMinimum = Max16;
        }
        if (sub(energy, state.minimum) < 0)
            state.minimum = energy;
        if (sub(energy, state.nextMinimum) < 0)
            state.nextMinimum = energy;
        if ((frameCount & 0x0007) == 0) {
            std::copy(state.minimumBuffer + 1, state.minimumBuffer + 16, state.minimumBuffer);
            state.minimumBuffer[15] = state.nextMinimum;
            state.previousMinimum = *std::min_element(std::begin(state.minimumBuffer),
                                                      std::end(state.minimumBuffer));
        }
    }
}

} // namespace

void ResetVoiceActivity(VoiceActivityState &state)
{
    // minimum starts at Max16, so the first energy replaces it.
    state = {};
    state.extending = 1;
    state.minimum = Max16;
}

bool DetectVoiceActivity(VoiceActivityState &state, const VoiceActivityInput &input)
{
    const Autocorrelations &r = *input.autocorrelations;
    const Word16 frameCount = input.frameCount;

    // Full-band energy uses the whole 32-bit r[0]. Low-band energy is r[0]c[0] + 2Σ r[i]c[i] with
    // the low-band filter's autocorrelations, on high words only.
    const Word16 energy = Decibels(L_Comp(r.high[0], r.low[0]), r.exponent);
    Word32 acc = 0;
    for (int i = 1; i <= AutocorrelationOrder; ++i)
        acc = L_mac(acc, r.high[i], LowBandCorrelation[i]);
    acc = L_mac(L_shl(acc, 1), r.high[0], LowBandCorrelation[0]);
    const Word16 lowEnergy = Decibels(acc, r.exponent);

    acc = 0;
    for (int i = 0; i < LpcOrder; ++i) {
        const Word16 difference = sub(input.lsf[i], state.meanLsf[i]);
        acc = L_mac(acc, difference, difference);
    }
    // Sum of squared LSF differences from the noise mean, high word.
    const Word16 SD = extract_h(acc);

    // Each sign change among the 80 sample pairs adds 410 (about 1/80 in Q15), so ZC is the
    // crossing rate, saturating at 32767 when every pair changes sign.
    Word16 ZC = 0;
    for (int i = ZeroCrossingStart + 1; i <= ZeroCrossingEnd; ++i) {
        if (mult(input.window[i - 1], input.window[i]) < 0)
            ZC = add(ZC, 410);
    }

    TrackMinimum(state, energy, frameCount);

    bool active = true;
    // In the first 32 frames, frames below Quiet count as inactive and stay out of the means.
    // Frame 32 runs both this block and the next, so it is summed before the means are scaled.
    if (sub(frameCount, InitialFrames) <= 0) {
        if (sub(energy, Quiet) < 0) {
            active = false;
            ++state.quietFrames;
        } else {
            state.meanEnergy = Accumulate(state.meanEnergy, energy);
            state.meanZeroCrossings = Accumulate(state.meanZeroCrossings, ZC);
            for (int i = 0; i < LpcOrder; ++i)
                state.meanLsf[i] = Accumulate(state.meanLsf[i], input.lsf[i]);
        }
    }

    if (sub(frameCount, InitialFrames) >= 0) {
        if (sub(frameCount, InitialFrames) == 0) {
            state.meanEnergy = ScaleMean(state.meanEnergy, state.quietFrames);
            state.meanZeroCrossings = ScaleMean(state.meanZeroCrossings, state.quietFrames);
            for (Word16 &mean : state.meanLsf)
                mean = ScaleMean(mean, state.quietFrames);
            // The energy means start 2048 and 2458 below the averaged energy, in its Q11 units.
            state.meanFullBandEnergy = sub(state.meanEnergy, 2048);
            state.meanLowBandEnergy = sub(state.meanEnergy, 2458);
        }
        const Word16 dSE = sub(state.meanFullBandEnergy, energy);
        const Word16 dSLE = sub(state.meanLowBandEnergy, lowEnergy);
        const Word16 dSZC = sub(state.meanZeroCrossings, ZC);

        // A frame below Quiet is never active through MakeDec alone.
        active = sub(energy, Quiet) >= 0 && MakeDec(dSLE, dSE, SD, dSZC);

        state.voiceForced = 0;
        // A frame after an active one is forced active when its energy exceeds the mean by more
        // than 410 and lies above Quiet.
        if (input.previousActive && !active && add(dSE, 410) < 0 && sub(energy, Quiet) > 0) {
            active = true;
            state.voiceForced = 1;
        }
        // Hangover: after two active frames, up to four more of similar energy stay active.
        if (state.extending == 1) {
            // Each extension needs an energy within 614 of the previous frame's. Once
            // extensionCount passes 4, it resets and extending drops to 0; the next call only
            // restores extending to 1, so no frame can be extended on that call.
            if (input.activeBeforeThat && input.previousActive && !active
                && sub(abs_s(sub(state.previousEnergy, energy)), 614) <= 0) {
                ++state.extensionCount;
                active = true;
                state.voiceForced = 1;
                if (sub(state.extensionCount, 4) > 0) {
                    state.extensionCount = 0;
                    state.extending = 0;
                }
            }
        } else {
            state.extending = 1;
        }

        // After more than 10 inactive frames, an active frame whose energy rose by at most 614 is
        // turned back to inactive, and the count restarts.
        if (!active)
            ++state.silenceCount;
        if (active && sub(state.silenceCount, 10) > 0
            && sub(sub(energy, state.previousEnergy), 614) <= 0) {
            active = false;
            state.silenceCount = 0;
        }
        if (active)
            state.silenceCount = 0;

        // After frame 128, a frame not forced active is marked inactive if its energy is under the
        // mean plus 614 and its reflection is below 19661.
        if (sub(sub(energy, 614), state.meanFullBandEnergy) < 0 && sub(frameCount, 128) > 0
            && !state.voiceForced && sub(input.reflection, 19661) < 0)
            active = false;

        // Frames that look like background noise (energy near the mean, reflection below 24576, SD
        // below 83) move all the means, with weights from SmoothingFor that slow as updateCount
        // grows.
        if (sub(sub(energy, 614), state.meanFullBandEnergy) < 0
            && sub(input.reflection, 24576) < 0 && sub(SD, 83) < 0) {
            ++state.updateCount;
            const Smoothing k = SmoothingFor(state.updateCount);
            state.meanFullBandEnergy = Blend(k.energy, state.meanFullBandEnergy,
                                             k.energyComplement, energy);
            state.meanLowBandEnergy = Blend(k.energy, state.meanLowBandEnergy,
                                            k.energyComplement, lowEnergy);
            state.meanZeroCrossings = Blend(k.zeroCrossings, state.meanZeroCrossings,
                                            k.zeroCrossingsComplement, ZC);
            for (int i = 0; i < LpcOrder; ++i)
                state.meanLsf[i] = Blend(k.lsf, state.meanLsf[i], k.lsfComplement, input.lsf[i]);
        }

        // After frame 128, the energy mean is pulled to the tracked minimum when it has fallen
        // below it with a steady spectrum, or drifted more than 2048 above it. updateCount then
        // restarts, so the means adapt quickly again.
        if (sub(frameCount, 128) > 0
            && ((sub(state.meanFullBandEnergy, state.minimum) < 0 && sub(SD, 83) < 0)
                || sub(state.meanFullBandEnergy, state.minimum) > 2048)) {
            state.meanFullBandEnergy = state.minimum;
            state.updateCount = 0;
        }
    }
    // Kept for every frame, the first 32 included, for the forcing, hangover and silence energy
    // tests.
    state.previousEnergy = energy;
    return active;
}

} // namespace voxtrel::g729
