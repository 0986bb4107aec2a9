/*
 * Dequantises the LSPs for the decoder. LspDecoderState carries the MA predictor memory, the last
 * mode and the last good LSFs, and ResetLspDecoder sets all three before the first D_lsp. A good
 * frame unpacks its indices and refreshes the saved LSFs and mode. An erased frame reuses the
 * saved LSFs and back-computes the quantiser output that would give them, so the predictor memory
 * moves on in step with the output.
 */
#include "voxtrel/codecs/g729/lsp_decoder.h"

#include "voxtrel/codecs/g729/lsp_conversion.h"

#include <algorithm>

namespace voxtrel::g729 {

namespace {
constexpr Word16 FirstStageBits = 7;
constexpr Word16 SecondStageBits = 5;
} // namespace

void ResetLspDecoder(LspDecoderState &state)
{
    ResetLsfPredictor(state.predictorMemory);
    state.previousMode = 0;
    std::copy(LspResetFrequencies, LspResetFrequencies + LpcOrder, state.previousLsf);
}

void D_lsp(LspDecoderState &state, const Word16 indices[2], bool erased, Word16 lsp[])
{
    Word16 lsf[LpcOrder];
    if (!erased) {
        // Bit 7 of indices[0] is the mode, and the bits below it are the first-stage entry.
        const Word16 mode = static_cast<Word16>(shr(indices[0], FirstStageBits) & 1);
        const Word16 first = static_cast<Word16>(indices[0] & (FirstStageEntries - 1));
        // indices[1] holds the lower-half entry above bit 5 and the upper-half entry in the low 5
        // bits.
        const Word16 lower = static_cast<Word16>(shr(indices[1], SecondStageBits)
                                                 & (SecondStageEntries - 1));
        const Word16 upper = static_cast<Word16>(indices[1] & (SecondStageEntries - 1));
        Lsp_get_quant(first, lower, upper, mode, state.predictorMemory, lsf);
        std::copy(lsf, lsf + LpcOrder, state.previousLsf);
        state.previousMode = mode;
    } else {
        std::copy(state.previousLsf, state.previousLsf + LpcOrder, lsf);
        Word16 vector[LpcOrder];
        // The mode of the last good frame decides the predictor used to invert the saved LSFs.
        Lsp_prev_extract(state.previousLsf, vector, SpeechPredictor(state.previousMode),
                         state.predictorMemory);
        Lsp_prev_update(vector, state.predictorMemory);
    }
    Lsf_lsp2(lsf, lsp);
}

} // namespace voxtrel::g729
