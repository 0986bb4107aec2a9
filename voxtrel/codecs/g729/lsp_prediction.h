#pragma once

// The MA-predicted LSF quantiser's common steps, shared by coder and decoder. LSF vectors
// are Q13 radians; the predictor memory holds the last four quantiser outputs.

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

using LsfPredictorMemory = Word16[PredictorOrder][LpcOrder];

void ResetLsfPredictor(LsfPredictorMemory &memory);

inline constexpr int HalfLsfCount = LpcOrder / 2;
inline constexpr Word16 FirstGap = 10;
inline constexpr Word16 SecondGap = 5;

// The quantised LSFs of the given indices: the two-stage codebook vector spread by the
// minimum gaps, composed with the predictor memory, which then takes the vector in; the
// result made stable.
void Lsp_get_quant(Word16 first, Word16 lower, Word16 upper, Word16 mode,
                   LsfPredictorMemory &memory, Word16 lsf[]);

// Separate neighbours closer than gap: in the lower half, the upper half (from the fifth
// to the sixth element on) or all ten elements.
void Lsp_expand_1(Word16 vector[], Word16 gap);
void Lsp_expand_2(Word16 vector[], Word16 gap);
void Lsp_expand_1_2(Word16 vector[], Word16 gap);

// One MA predictor: its coefficients, their sum's complement and that complement's inverse.
struct LsfPredictor
{
    const Word16 (*coefficients)[LpcOrder];
    const Word16 *sum;
    const Word16 *sumInverse;
};

// The speech quantiser's two predictors and the silence descriptions' two.
LsfPredictor SpeechPredictor(Word16 mode);
LsfPredictor SilencePredictor(Word16 mode);

// lsf = fg_sum × vector + sum fg[k] × memory[k].
void Lsp_prev_compose(const Word16 vector[], Word16 lsf[], const LsfPredictor &predictor,
                      const LsfPredictorMemory &memory);

// The inverse: the quantiser output that would give lsf from this memory.
void Lsp_prev_extract(const Word16 lsf[], Word16 vector[], const LsfPredictor &predictor,
                      const LsfPredictorMemory &memory);

void Lsp_prev_update(const Word16 vector[], LsfPredictorMemory &memory);

// Orders the LSFs and keeps them apart and inside the band; reports each limit it applies
// to the debug hook.
void Lsp_stability(Word16 lsf[]);

} // namespace voxtrel::g729
