#pragma once

// LSP dequantisation of the decoder, with the concealment of erased frames.

#include "voxtrel/codecs/g729/lsp_prediction.h"

namespace voxtrel::g729 {

struct LspDecoderState
{
    LsfPredictorMemory predictorMemory;
    Word16 previousMode;
    Word16 previousLsf[LpcOrder];
};

void ResetLspDecoder(LspDecoderState &state);

// From the two LSP indices (mode and first stage in 8 bits, the two second-stage halves in
// 10 bits) to the quantised LSPs in Q15. An erased frame repeats the previous LSFs and
// keeps the predictor memory in step with them.
void D_lsp(LspDecoderState &state, const Word16 indices[2], bool erased, Word16 lsp[]);

} // namespace voxtrel::g729
