/*
 * Turns a packed frame into a frame of samples. The bytes are unpacked and the pitch parity
 * checked, and the frame is decoded as speech, concealed speech or comfort noise. The result is
 * then post-filtered and high-pass processed. The decoder state carries the excitation history,
 * previous LSPs, pitch delay, gain predictor memory and comfort-noise gains from frame to frame.
 * The type settled for each frame decides how the next lost frame is treated. ResetDecoder must
 * run before the first DecodeFrame.
 */
#include "voxtrel/codecs/g729/decoder.h"

#include "voxtrel/codecs/g729/bit_packing.h"
#include "voxtrel/codecs/g729/comfort_noise.h"
#include "voxtrel/codecs/g729/fixed_codebook.h"
#include "voxtrel/codecs/g729/lpc_filters.h"
#include "voxtrel/codecs/g729/lsp_conversion.h"

#include <algorithm>
#include <iterator>

namespace voxtrel::g729 {

namespace {

constexpr Word16 SharpeningMaximum = 13017; // 0.8 in Q14
constexpr Word16 SharpeningMinimum = 3277;  // 0.2 in Q14
// The LSPs that interpolation starts from before any frame has been decoded.
constexpr Word16 InitialLsp[LpcOrder] = {30000, 26000, 21000, 15000, 8000,
                                         0, -8000, -15000, -21000, -26000};

constexpr Word16 InitialNoiseSeed = 11111;
constexpr Word16 InitialSidLsp[LpcOrder] = {31441, 27566, 21458, 13612, 4663,
                                            -4663, -13612, -21458, -27566, -31441};

// Synthesis of one sub-frame. When the filter saturates, the whole excitation buffer is
// scaled down by 4 and the sub-frame synthesised again, as the standard does.
void Synthesise(DecoderState &state, const Word16 *a, Word16 *excitation, Word16 *synthesis)
{
    bool overflow = false;
    // The first pass runs with false, and the memory is copied only when it succeeds, so a retry
    // starts from the same filter memory.
    Syn_filt(a, excitation, synthesis, SubframeLength, state.synthesisMemory, false, &overflow);
    if (overflow) {
        // The history is scaled as well, so later pitch prediction reads the reduced excitation.
        for (Word16 &value : state.excitationBuffer)
            value = shr(value, 2);
        Syn_filt(a, excitation, synthesis, SubframeLength, state.synthesisMemory, true);
    } else {
        std::copy(synthesis + SubframeLength - LpcOrder, synthesis + SubframeLength,
                  state.synthesisMemory);
    }
}

PitchDelay ConcealedDelay(DecoderState &state)
{
    // A lost pitch reuses the last good delay with fraction 0, and the stored delay grows by 1 up
    // to PitchMaximum for the next loss: 60 is used, then 61.
    const PitchDelay delay{state.previousDelay, 0};
    state.previousDelay = add(state.previousDelay, 1);
    if (sub(state.previousDelay, PitchMaximum) > 0)
        state.previousDelay = PitchMaximum;
    return delay;
}

// One speech (or concealed) frame: parameters in the standard's order, the parity already
// replaced by its check result.
void DecodeSpeech(DecoderState &state, Word16 parameters[SpeechParameterCount], bool erased,
                  Word16 lpc[2 * (LpcOrder + 1)], Word16 delays[2], Word16 *synthesis)
{
    // The current frame starts after ExcitationHistory past samples, which Pred_lt_3 reads.
    Word16 *excitation = state.excitationBuffer + ExcitationHistory;

    Word16 lsp[LpcOrder];
    D_lsp(state.lsp, parameters, erased, lsp);
    Int_qlpc(state.previousLsp, lsp, lpc);
    // Stored only after interpolation, which needs the previous frame's LSPs.
    std::copy(lsp, lsp + LpcOrder, state.previousLsp);

    // After the two LSP indices come pitch, parity, positions, signs and gain for sub-frame 1,
    // then pitch, positions, signs and gain for sub-frame 2.
    const Word16 *subframe = parameters + 2;
    PitchDelay delay{};
    for (int s = 0; s < 2; ++s) {
        const int start = s * SubframeLength;
        const Word16 pitchIndex = *subframe++;
        bool badPitch = erased;
        if (s == 0)
            badPitch = add(static_cast<Word16>(erased), *subframe++) != 0;
        if (!badPitch) {
            // The second delay is decoded relative to the first sub-frame's integer delay, whether
            // that delay was decoded or concealed.
            delay = s == 0 ? Dec_lag3_first(pitchIndex) : Dec_lag3_second(pitchIndex, delay.integer);
            state.previousDelay = delay.integer;
        } else {
            delay = ConcealedDelay(state);
        }
        delays[s] = delay.integer;
        Pred_lt_3(excitation + start, delay.integer, delay.fraction, SubframeLength);

        Word16 positions = subframe[0];
        Word16 signs = subframe[1];
        if (erased) {
            // Lost frames draw 13 position bits and 4 sign bits from their own seed.
            positions = static_cast<Word16>(Random(state.erasureSeed) & 0x1fff);
            signs = static_cast<Word16>(Random(state.erasureSeed) & 0x000f);
        }
        subframe += 2;
        Word16 code[SubframeLength];
        Decod_ACELP(signs, positions, code);

        // Pitch sharpening of the code vector.
        const Word16 sharpening = shl(state.sharpening, 1);
        // Only samples at or past the delay are sharpened, so a delay of 40 or more leaves the
        // code vector unchanged.
        for (int i = delay.integer; i < SubframeLength; ++i)
            code[i] = add(code[i], mult(code[i - delay.integer], sharpening));

        Dec_gain(state.energies, *subframe++, code, SubframeLength, erased, state.gains);
        // The new pitch gain, held between 0.2 and 0.8, sharpens the next sub-frame.
        state.sharpening = std::clamp(state.gains.pitch, SharpeningMinimum, SharpeningMaximum);

        for (int i = 0; i < SubframeLength; ++i) {
            Word32 sum = L_mult(excitation[start + i], state.gains.pitch);
            sum = L_mac(sum, code[i], state.gains.code);
            // The adaptive and fixed parts are weighted by their gains; the shift by 1 before
            // rounding restores the scale of the gain products.
            excitation[start + i] = round_fx(L_shl(sum, 1));
        }
        Synthesise(state, lpc + s * (LpcOrder + 1), excitation + start, synthesis + start);
    }
}

// Comfort noise for a silence description (parameters given) or an untransmitted or lost
// frame in silence.
void DecodeSilence(DecoderState &state, const Word16 *sid, Word16 lpc[2 * (LpcOrder + 1)],
                   Word16 delays[2], Word16 *synthesis)
{
    Word16 *excitation = state.excitationBuffer + ExcitationHistory;
    // Only a switch from speech counts as the first silent frame.
    const bool afterSpeech = state.previousFrameType == SpeechFrame;
    if (sid != nullptr) {
        state.sidGain = SidGains[sid[3]];
        sid_lsfq_decode(sid, state.sidLsp, state.lsp.predictorMemory);
    } else if (afterSpeech) {
        // The first silence description was lost: its gain from the last speech energy.
        Word16 quantisedDb;
        const Word16 index = Qua_Sidgain(&state.savedEnergy, &state.savedEnergyShift, 0,
                                         quantisedDb);
        state.sidGain = SidGains[index];
    }
    // On the first silent frame the noise gain jumps to the SID gain; after that it moves towards
    // it.
    state.noiseGain = NextNoiseGain(state.noiseGain, state.sidGain, afterSpeech);
    Calc_exc_rand(state.noiseGain, excitation, state.noiseSeed, nullptr);
    // Interpolates from the last LSPs to the SID LSPs, which stay in use until a new description
    // arrives.
    Int_qlpc(state.previousLsp, state.sidLsp, lpc);
    std::copy(state.sidLsp, state.sidLsp + LpcOrder, state.previousLsp);
    for (int s = 0; s < 2; ++s) {
        Synthesise(state, lpc + s * (LpcOrder + 1), excitation + s * SubframeLength,
                   synthesis + s * SubframeLength);
        // The post-filter's delays repeat the last stored pitch delay.
        delays[s] = state.previousDelay;
    }
    // Speech after silence starts from the minimum sharpening.
    state.sharpening = SharpeningMinimum;
}

} // namespace

void ResetDecoder(DecoderState &state)
{
    std::fill(std::begin(state.excitationBuffer), std::end(state.excitationBuffer), 0);
    std::copy(InitialLsp, InitialLsp + LpcOrder, state.previousLsp);
    std::fill(std::begin(state.synthesisMemory), std::end(state.synthesisMemory), 0);
    state.sharpening = SharpeningMinimum;
    state.previousDelay = 60;
    state.gains = {0, 0};
    ResetLspDecoder(state.lsp);
    ResetGainPredictor(state.energies);
    state.erasureSeed = 21845;
    // Starting as if after speech means a lost first frame is concealed as speech.
    state.previousFrameType = SpeechFrame;
    state.noiseGain = 0;
    state.sidGain = SidGains[0];
    std::copy(InitialSidLsp, InitialSidLsp + LpcOrder, state.sidLsp);
    state.noiseSeed = InitialNoiseSeed;
    state.savedEnergy = 0;
    state.savedEnergyShift = 1;
    std::fill(std::begin(state.synthesisBuffer), std::end(state.synthesisBuffer), 0);
    ResetPostfilter(state.postfilter);
    ResetHighPass(state.postProcessing);
}

Word16 DecodeFrame(DecoderState &state, const uint8_t *bytes, int32_t byteCount, bool erased,
                   Word16 samples[FrameLength])
{
    Word16 parameters[SpeechParameterCount] = {};
    int frameType = -1;
    // A null buffer is unpacked only with count 0, an untransmitted frame; otherwise frameType
    // stays -1 and the frame is treated as lost.
    if (bytes != nullptr || byteCount == 0)
        frameType = UnpackFrame(bytes, byteCount, parameters);
    // Replaces the parity bit with the check result, 0 or 1, for DecodeSpeech.
    if (frameType == SpeechFrame)
        parameters[3] = Check_Parity_Pitch(parameters[2], parameters[3]);
    const bool lost = erased || frameType < 0;
    // A lost frame is speech after speech, else silence without a description.
    Word16 decodedType = static_cast<Word16>(frameType);
    if (lost)
        decodedType = state.previousFrameType == SpeechFrame ? SpeechFrame : UntransmittedFrame;

    Word16 *synthesis = state.synthesisBuffer + LpcOrder;
    Word16 lpc[2 * (LpcOrder + 1)];
    Word16 delays[2];
    if (decodedType == SpeechFrame) {
        // Speech resets the noise seed, so each silence period starts its noise from the same
        // seed.
        state.noiseSeed = InitialNoiseSeed;
        DecodeSpeech(state, parameters, lost, lpc, delays, synthesis);
    } else {
        const bool description = !lost && decodedType == SilenceFrame;
        DecodeSilence(state, description ? parameters : nullptr, lpc, delays, synthesis);
    }

    Word16 *excitation = state.excitationBuffer + ExcitationHistory;
    if (!lost) {
        // The excitation energy, for a silence description lost after this frame.
        Word32 energy = 0;
        for (int i = 0; i < FrameLength; ++i)
            energy = L_mac(energy, excitation[i], excitation[i]);
        // Normalised so that savedEnergy × 2^savedEnergyShift is about the energy, the form
        // Qua_Sidgain reads.
        const Word16 shift = norm_l(energy);
        state.savedEnergy = round_fx(L_shl(energy, shift));
        state.savedEnergyShift = sub(16, shift);
    }
    Word16 *excitationEnd = state.excitationBuffer + FrameLength;
    // Slides the last ExcitationHistory samples to the front for the next frame's pitch
    // prediction.
    std::copy(excitationEnd, excitationEnd + ExcitationHistory, state.excitationBuffer);
    // Recorded after decoding, so a loss in the next frame is judged by this frame's type.
    state.previousFrameType = decodedType;

    Post_Filter(state.postfilter, synthesis, lpc, delays, decodedType);
    Post_Process(state.postProcessing, synthesis, FrameLength);
    std::copy(synthesis, synthesis + FrameLength, samples);
    return decodedType;
}

} // namespace voxtrel::g729
