/*
 * Codes one frame of pre-processed speech into parameters, keeping all cross-frame history in
 * EncoderState, which ResetEncoder must initialise. Each call runs LP analysis on a 240-sample
 * window, converts the filter to LSPs and feeds the activity detector and the DTX tracker. An
 * inactive frame with discontinuous transmission goes to Cod_cng and FollowNoise, which keep the
 * weighting and error filter memories moving. Any other frame quantises the LSPs, then for each
 * sub-frame searches the pitch delay, the algebraic code and the gains, and rebuilds the
 * excitation. Both paths end by sliding the buffers one frame.
 */
#include "voxtrel/codecs/g729/encoder.h"

#include "voxtrel/codecs/g729/acelp_search.h"
#include "voxtrel/codecs/g729/bit_packing.h"
#include "voxtrel/codecs/g729/gain_quantiser.h"
#include "voxtrel/codecs/g729/lpc_filters.h"
#include "voxtrel/codecs/g729/lsp_conversion.h"
#include "voxtrel/codecs/g729/lsp_quantiser.h"
#include "voxtrel/codecs/g729/pitch_search.h"
#include "voxtrel/codecs/g729/pre_processing.h"

#include <algorithm>
#include <iterator>

namespace voxtrel::g729 {

namespace {

// The coded frame lies 40 samples before the newest input: the new samples sit at 160..239 of the
// 240-sample buffer, and the frame coded is 120..199.
constexpr int LookAhead = 40;
constexpr int ExcitationHistory = PitchMaximum + InterpolationHalfLength + 1;
constexpr int CoefficientCount = LpcOrder + 1;
constexpr Word16 WeightingGamma = 24576; // 0.75
constexpr Word16 SharpeningMaximum = 13017;
constexpr Word16 SharpeningMinimum = 3277;
constexpr Word16 TamedPitchGain = 15564; // Q14
// The seed is restored on every speech frame, so each silence after speech draws its comfort noise
// from the same starting seed.
constexpr Word16 InitialNoiseSeed = 11111;
constexpr Word16 InitialLsp[LpcOrder] = {30000, 26000, 21000, 15000, 8000,
                                         0, -8000, -15000, -21000, -26000};

// A(z/gamma) (1 - 0.7 z^-1) for the weighted speech.
void TiltedWeighting(const Word16 weighted[CoefficientCount], Word16 tilted[CoefficientCount])
{
    // Each coefficient subtracts 22938/32768 of the one before it, and the leading coefficient is
    // fixed at 4096.
    tilted[0] = 4096;
    for (int i = 1; i <= LpcOrder; ++i)
        tilted[i] = sub(weighted[i], mult(weighted[i - 1], 22938));
}

} // namespace

void ResetEncoder(EncoderState &state)
{
    std::fill(std::begin(state.speechBuffer), std::end(state.speechBuffer), 0);
    std::fill(std::begin(state.weightedBuffer), std::end(state.weightedBuffer), 0);
    std::fill(std::begin(state.excitationBuffer), std::end(state.excitationBuffer), 0);
    // Both LSP histories start from one fixed set, which serves as the previous frame's LSPs on
    // the first call.
    std::copy(InitialLsp, InitialLsp + LpcOrder, state.previousLsp);
    std::copy(InitialLsp, InitialLsp + LpcOrder, state.previousLspQuantised);
    std::fill(std::begin(state.weightingMemory), std::end(state.weightingMemory), 0);
    std::fill(std::begin(state.errorMemory), std::end(state.errorMemory), 0);
    state.sharpening = SharpeningMinimum;
    ResetGainPredictor(state.energies);
    ResetLsfPredictor(state.lspMemory);
    Init_exc_err(state.excitationErrors);
    ResetLevinson(state.levinson);
    ResetHighPass(state.preProcessing);
    ResetVoiceActivity(state.voiceActivity);
    // Both activity flags start true, so the first inactive frame counts as following speech and
    // Cod_cng sends a description.
    state.previousActive = true;
    state.activeBeforeThat = true;
    Init_Cod_cng(state.dtx);
    state.noiseSeed = InitialNoiseSeed;
}

namespace {

// The weighted speech and the error filter's memory of an inactive frame, from the comfort
// noise excitation.
void FollowNoise(EncoderState &state, const Word16 *speech, const Word16 *excitation,
                 Word16 *weighted, const Word16 quantisedLpc[])
{
    for (int s = 0; s < 2; ++s) {
        const int start = s * SubframeLength;
        const Word16 *a = quantisedLpc + s * CoefficientCount;
        Word16 residual[SubframeLength];
        Residu(a, speech + start, residual, SubframeLength);
        Word16 weightedLpc[CoefficientCount];
        Weight_Az(a, WeightingGamma, weightedLpc);
        Word16 tilted[CoefficientCount];
        TiltedWeighting(weightedLpc, tilted);
        // The weighted speech is still produced on an inactive frame, so the next speech frame's
        // open-loop pitch search finds a continuous history.
        Syn_filt(tilted, residual, weighted + start, SubframeLength, state.weightingMemory, true);
        // The error between the residual and the noise excitation is filtered only to advance
        // errorMemory; the filtered output is not used afterwards.
        for (int i = 0; i < SubframeLength; ++i)
            residual[i] = sub(residual[i], excitation[start + i]);
        Syn_filt(weightedLpc, residual, residual, SubframeLength, state.errorMemory, true);
    }
}

void ShiftBuffers(EncoderState &state)
{
    // Each buffer slides by one frame: the speech keeps its last 160 samples, the weighted speech
    // its last PitchMaximum samples and the excitation its last ExcitationHistory samples.
    std::copy(state.speechBuffer + FrameLength, state.speechBuffer + AnalysisWindowLength,
              state.speechBuffer);
    std::copy(state.weightedBuffer + FrameLength, state.weightedBuffer + FrameLength + PitchMaximum,
              state.weightedBuffer);
    std::copy(state.excitationBuffer + FrameLength,
              state.excitationBuffer + FrameLength + ExcitationHistory, state.excitationBuffer);
}

} // namespace

EncodedFrame EncodeFrame(EncoderState &state, const int16_t samples[FrameLength],
                         Word16 frameCount, bool discontinuous, Word16 parameters[11])
{
    // New samples go to the end of the buffer, and only they are pre-processed; the older samples
    // were processed on earlier calls.
    Word16 *newSpeech = state.speechBuffer + AnalysisWindowLength - FrameLength;
    Word16 *speech = newSpeech - LookAhead;
    Word16 *weighted = state.weightedBuffer + PitchMaximum;
    Word16 *excitation = state.excitationBuffer + ExcitationHistory;
    std::copy(samples, samples + FrameLength, newSpeech);
    Pre_Process(state.preProcessing, newSpeech, FrameLength);

    // LP analysis, LSP quantisation and the filters of both sub-frames.
    Autocorrelations autocorrelations;
    Autocorr(state.speechBuffer, autocorrelations);
    Word16 unwindowed[CoefficientCount];
    // The autocorrelations from before the lag window are kept for the DTX noise estimate.
    std::copy(autocorrelations.high, autocorrelations.high + CoefficientCount, unwindowed);
    Lag_window(autocorrelations);
    Word16 weightedLpc[2 * CoefficientCount];
    // weightedLpc first holds the frame's unquantised filter for the LSP conversion; on speech
    // frames Weight_Az overwrites it below.
    const LevinsonResult levinson = Levinson(state.levinson, autocorrelations, weightedLpc);
    Word16 lsp[LpcOrder];
    Az_lsp(weightedLpc, lsp, state.previousLsp);

    Word16 normalisedLsf[LpcOrder];
    Lsp_lsf(lsp, normalisedLsf);
    const VoiceActivityInput activityInput{levinson.reflection[1], normalisedLsf,
                                           &autocorrelations, state.speechBuffer, frameCount,
                                           state.previousActive, state.activeBeforeThat};
    const bool active = DetectVoiceActivity(state.voiceActivity, activityInput);
    // Update_cng runs on every frame, with or without discontinuous transmission.
    Update_cng(state.dtx, unwindowed, autocorrelations.exponent, active);
    // previousActive is read before it is overwritten, so Cod_cng sees the last frame's decision.
    const bool previousActive = state.previousActive;
    state.activeBeforeThat = state.previousActive;
    state.previousActive = active;

    // Only 4 parameters are written here. Sharpening is reset and the buffers still shift, so a
    // following speech frame starts from a consistent history.
    if (!active && discontinuous) {
        Word16 quantisedLpc[2 * CoefficientCount];
        const CngResult noise = Cod_cng(state.dtx, state.levinson, excitation, previousActive,
                                        state.previousLspQuantised, quantisedLpc, state.lspMemory,
                                        state.noiseSeed, state.excitationErrors);
        std::copy(noise.parameters, noise.parameters + 4, parameters);
        FollowNoise(state, speech, excitation, weighted, quantisedLpc);
        state.sharpening = SharpeningMinimum;
        ShiftBuffers(state);
        return {noise.frameType, false};
    }
    state.noiseSeed = InitialNoiseSeed;
    Word16 lspQuantised[LpcOrder];
    // The first two parameters come from the LSP quantiser.
    Qua_lsp(state.lspMemory, lsp, lspQuantised, parameters);
    Word16 quantisedLpc[2 * CoefficientCount];
    Int_qlpc(state.previousLspQuantised, lspQuantised, quantisedLpc);
    Weight_Az(quantisedLpc, WeightingGamma, weightedLpc);
    Weight_Az(quantisedLpc + CoefficientCount, WeightingGamma, weightedLpc + CoefficientCount);
    std::copy(lsp, lsp + LpcOrder, state.previousLsp);
    std::copy(lspQuantised, lspQuantised + LpcOrder, state.previousLspQuantised);

    // The residual goes where the excitation will be; its weighted version feeds the
    // open-loop pitch.
    Residu(quantisedLpc, speech, excitation, SubframeLength);
    Residu(quantisedLpc + CoefficientCount, speech + SubframeLength, excitation + SubframeLength,
           SubframeLength);
    for (int s = 0; s < 2; ++s) {
        Word16 tilted[CoefficientCount];
        TiltedWeighting(weightedLpc + s * CoefficientCount, tilted);
        Syn_filt(tilted, excitation + s * SubframeLength, weighted + s * SubframeLength,
                 SubframeLength, state.weightingMemory, true);
    }
    // The closed-loop search range is 6 wide around the open-loop delay and clamped to the pitch
    // limits. Example: an open-loop delay of 100 gives 97..103; near the top, highest becomes
    // PitchMaximum and lowest becomes PitchMaximum - 6.
    const Word16 openLoop = Pitch_ol_fast(weighted);
    Word16 lowest = sub(openLoop, 3);
    if (sub(lowest, PitchMinimum) < 0)
        lowest = PitchMinimum;
    Word16 highest = add(lowest, 6);
    if (sub(highest, PitchMaximum) > 0) {
        highest = PitchMaximum;
        lowest = sub(highest, 6);
    }

    // The order per sub-frame is pitch index, parity (first sub-frame only), positions, signs and
    // gain index, for 11 parameters in all.
    Word16 *parameter = parameters + 2;
    for (int s = 0; s < 2; ++s) {
        const int start = s * SubframeLength;
        const bool firstSubframe = s == 0;
        const Word16 *a = weightedLpc + s * CoefficientCount;

        // Impulse response of the weighted synthesis filter, and the pitch target.
        Word16 impulse[SubframeLength] = {};
        impulse[0] = 4096;
        Word16 zeros[LpcOrder] = {};
        // The zero memory makes this the response from rest.
        Syn_filt(a, impulse, impulse, SubframeLength, zeros, false);
        Word16 target[SubframeLength];
        // The target is the residual filtered through the weighted synthesis filter, starting from
        // errorMemory; that memory is rewritten by hand at the end of the sub-frame.
        Syn_filt(a, excitation + start, target, SubframeLength, state.errorMemory, false);

        const PitchDelay delay = Pitch_fr3_fast(excitation + start, target, impulse, lowest,
                                                highest, firstSubframe);
        const Word16 pitchIndex = Enc_lag3(delay, lowest, highest, firstSubframe);
        *parameter++ = pitchIndex;
        if (firstSubframe)
            *parameter++ = Parity_Pitch(pitchIndex);

        Word16 filteredPitch[SubframeLength];
        // The memory is zeroed again, so the samples at excitation + start are filtered from rest
        // as the pitch contribution.
        std::fill(std::begin(zeros), std::end(zeros), 0);
        Syn_filt(a, excitation + start, filteredPitch, SubframeLength, zeros, false);
        Word16 pitchCoefficients[4];
        Word16 pitchGain = G_pitch(target, filteredPitch, pitchCoefficients);
        // When taming flags the delay, the pitch gain is capped before the code target is formed,
        // and Qua_gain is told as well.
        const bool taming = test_err(state.excitationErrors, delay);
        if (taming && sub(pitchGain, TamedPitchGain) > 0)
            pitchGain = TamedPitchGain;

        Word16 codeTarget[SubframeLength];
        // The Q14 gain is applied as L_mult, shift left 1, then high half. Example: sample 1000
        // with gain 16384 gives 32,768,000, then 65,536,000, then 1000.
        for (int i = 0; i < SubframeLength; ++i)
            codeTarget[i] = sub(target[i], extract_h(L_shl(L_mult(filteredPitch[i], pitchGain), 1)));

        Word16 code[SubframeLength];
        Word16 filteredCode[SubframeLength];
        const AcelpChoice choice = ACELP_Code_A(codeTarget, impulse, delay.integer,
                                                state.sharpening, code, filteredCode);
        *parameter++ = choice.positions;
        *parameter++ = choice.signs;

        Word16 coefficients[5];
        Word16 exponents[5];
        // Slots 0 and 1 come from G_pitch's correlations with negated exponents; Corr_xy2 fills
        // slots 2 to 4.
        coefficients[0] = pitchCoefficients[0];
        exponents[0] = negate(pitchCoefficients[1]);
        coefficients[1] = negate(pitchCoefficients[2]);
        exponents[1] = negate(add(pitchCoefficients[3], 1));
        Corr_xy2(target, filteredPitch, filteredCode, coefficients, exponents);
        SubframeGains gains{};
        *parameter++ = Qua_gain(state.energies, code, coefficients, exponents, taming, gains);

        // The next sub-frame's sharpening is the quantised pitch gain, clamped to the sharpening
        // range.
        state.sharpening = std::clamp(gains.pitch, SharpeningMinimum, SharpeningMaximum);

        // The excitation becomes the pitch gain times the samples already at excitation + start
        // plus the code gain times the code, rounded.
        for (int i = 0; i < SubframeLength; ++i) {
            Word32 sum = L_mult(excitation[start + i], gains.pitch);
            sum = L_mac(sum, code[i], gains.code);
            excitation[start + i] = round_fx(L_shl(sum, 1));
        }
        update_exc_err(state.excitationErrors, gains.pitch, delay.integer);

        // errorMemory gets the last 10 target samples minus the synthesised pitch and code parts;
        // the code part is shifted one bit further than the pitch part.
        for (int i = SubframeLength - LpcOrder, j = 0; i < SubframeLength; ++i, ++j) {
            const Word16 pitchPart = extract_h(L_shl(L_mult(filteredPitch[i], gains.pitch), 1));
            const Word16 codePart = extract_h(L_shl(L_mult(filteredCode[i], gains.code), 2));
            state.errorMemory[j] = sub(target[i], add(pitchPart, codePart));
        }
    }

    ShiftBuffers(state);
    return {SpeechFrame, active};
}

} // namespace voxtrel::g729
