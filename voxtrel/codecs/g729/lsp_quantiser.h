#pragma once

// The encoder's LSP quantiser: for each of the two MA predictors, a first-stage entry by
// plain distance and the two second-stage halves by weighted distance; the predictor whose
// result is nearer wins.

#include "voxtrel/codecs/g729/lsp_prediction.h"

namespace voxtrel::g729 {

// Quantises the LSPs (Q15) into lspQuantised and the two indices the decoder reads, and
// moves the predictor memory on.
void Qua_lsp(LsfPredictorMemory &memory, const Word16 lsp[], Word16 lspQuantised[],
             Word16 indices[2]);

// Weights of the LSF distance: larger where neighbours crowd, and for the fifth and sixth.
void Get_wegt(const Word16 lsf[], Word16 weights[]);

} // namespace voxtrel::g729
