/*
 * Holds the LSF quantiser steps that coder and decoder share. Codebook vectors are spread to
 * minimum gaps, combined with the MA memory of PredictorOrder past quantiser outputs, then ordered
 * and clamped. Lsp_get_quant runs this chain for given indices. Lsp_prev_compose and
 * Lsp_prev_extract map between quantiser output and LSFs for one predictor and read the memory
 * without changing it. Lsp_prev_update pushes a new output into row 0.
 */
#include "voxtrel/codecs/g729/lsp_prediction.h"

#include "voxtrel/codecs/g729/debug_hook.h"

#include <algorithm>

namespace voxtrel::g729 {

namespace {
constexpr Word16 StableGap = 321;
constexpr Word16 LowestLsf = 40;
constexpr Word16 HighestLsf = 25681;
} // namespace

void ResetLsfPredictor(LsfPredictorMemory &memory)
{
    // Every row of the memory starts from the reset frequencies.
    for (auto &row : memory)
        std::copy(LspResetFrequencies, LspResetFrequencies + LpcOrder, row);
}

namespace {

// For each neighbour pair (j-1, j) with j in [from, to), both move apart by half of the shortfall
// when vector[j-1] - vector[j] + gap > 0. For example, 100 and 105 with gap 10 give half = 2,
// which makes 98 and 107. Starting Lsp_expand_2 at HalfLsfCount also checks the pair that
// straddles the halves.
void Expand(Word16 vector[], Word16 gap, int from, int to)
{
    for (int j = from; j < to; ++j) {
        const Word16 difference = sub(vector[j - 1], vector[j]);
        const Word16 half = shr(add(difference, gap), 1);
        if (half > 0) {
            vector[j - 1] = sub(vector[j - 1], half);
            vector[j] = add(vector[j], half);
        }
    }
}

} // namespace

void Lsp_expand_1(Word16 vector[], Word16 gap)
{
    Expand(vector, gap, 1, HalfLsfCount);
}

void Lsp_expand_2(Word16 vector[], Word16 gap)
{
    Expand(vector, gap, HalfLsfCount, LpcOrder);
}

void Lsp_expand_1_2(Word16 vector[], Word16 gap)
{
    Expand(vector, gap, 1, LpcOrder);
}

void Lsp_get_quant(Word16 first, Word16 lower, Word16 upper, Word16 mode,
                   LsfPredictorMemory &memory, Word16 lsf[])
{
    Word16 vector[LpcOrder];
    for (int j = 0; j < HalfLsfCount; ++j)
        vector[j] = add(LspFirstStage[first][j], LspSecondStage[lower][j]);
    for (int j = HalfLsfCount; j < LpcOrder; ++j)
        vector[j] = add(LspFirstStage[first][j], LspSecondStage[upper][j]);
    // The spreading runs twice, first with the larger gap and then with the smaller one.
    Lsp_expand_1_2(vector, FirstGap);
    Lsp_expand_1_2(vector, SecondGap);
    Lsp_prev_compose(vector, lsf, SpeechPredictor(mode), memory);
    // The memory takes the vector only after Lsp_prev_compose has used the old memory.
    Lsp_prev_update(vector, memory);
    Lsp_stability(lsf);
}

LsfPredictor SpeechPredictor(Word16 mode)
{
    return {LspPredictor[mode], LspPredictorSum[mode], LspPredictorSumInverse[mode]};
}

LsfPredictor SilencePredictor(Word16 mode)
{
    return {NoisePredictor[mode], NoisePredictorSum[mode], NoisePredictorSumInverse[mode]};
}

void Lsp_prev_compose(const Word16 vector[], Word16 lsf[], const LsfPredictor &predictor,
                      const LsfPredictorMemory &memory)
{
    for (int j = 0; j < LpcOrder; ++j) {
        Word32 sum = L_mult(vector[j], predictor.sum[j]);
        for (int k = 0; k < PredictorOrder; ++k)
            sum = L_mac(sum, memory[k][j], predictor.coefficients[k][j]);
        lsf[j] = extract_h(sum);
    }
}

void Lsp_prev_extract(const Word16 lsf[], Word16 vector[], const LsfPredictor &predictor,
                      const LsfPredictorMemory &memory)
{
    for (int j = 0; j < LpcOrder; ++j) {
        // The LSF is placed in the high half so that the Q15 predictions can be subtracted from it
        // in 32 bits.
        Word32 sum = L_deposit_h(lsf[j]);
        for (int k = 0; k < PredictorOrder; ++k)
            sum = L_msu(sum, memory[k][j], predictor.coefficients[k][j]);
        const Word16 residual = extract_h(sum);
        // The residual is multiplied by the inverse of the sum, and the shift by 3 brings the
        // result back to the vector's scale.
        sum = L_mult(residual, predictor.sumInverse[j]);
        vector[j] = extract_h(L_shl(sum, 3));
    }
}

void Lsp_prev_update(const Word16 vector[], LsfPredictorMemory &memory)
{
    // The rows are shifted from the oldest down, so each row is copied before it is overwritten.
    for (int k = PredictorOrder - 1; k > 0; --k)
        std::copy(memory[k - 1], memory[k - 1] + LpcOrder, memory[k]);
    std::copy(vector, vector + LpcOrder, memory[0]);
}

void Lsp_stability(Word16 lsf[])
{
    // One bubble pass, as the standard does: it only repairs a single swap.
    for (int j = 0; j < LpcOrder - 1; ++j) {
        // Widening to 32 bits keeps the difference of two 16-bit LSFs from saturating.
        if (L_sub(L_deposit_l(lsf[j + 1]), L_deposit_l(lsf[j])) < 0)
            std::swap(lsf[j], lsf[j + 1]);
    }
    if (sub(lsf[0], LowestLsf) < 0) {
        lsf[0] = LowestLsf;
        ReportDebug("lsp_stability warning Low \n");
    }
    // The gap is enforced in ascending order, so a raised LSF becomes the base for the next one.
    for (int j = 0; j < LpcOrder - 1; ++j) {
        const Word32 difference = L_sub(L_deposit_l(lsf[j + 1]), L_deposit_l(lsf[j]));
        if (L_sub(difference, StableGap) < 0)
            lsf[j + 1] = add(lsf[j], StableGap);
    }
    // Only the top LSF is clamped here.
    if (sub(lsf[LpcOrder - 1], HighestLsf) > 0) {
        lsf[LpcOrder - 1] = HighestLsf;
        ReportDebug("lsp_stability warning High \n");
    }
}

} // namespace voxtrel::g729
