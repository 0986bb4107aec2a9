/*
 * Encodes the LSPs. Qua_lsp converts them to LSFs and gets distance weights from Get_wegt. For
 * each predictor mode it extracts the target the quantiser output must hit, picks a first-stage
 * entry by plain distance, picks each second-stage half by weighted distance, and scores the
 * expanded candidate. The mode with the lower score wins and its indices are packed for D_lsp.
 * Lsp_get_quant then rebuilds the quantised LSFs and moves the predictor memory just as the
 * decoder will.
 */
#include "voxtrel/codecs/g729/lsp_quantiser.h"

#include "voxtrel/codecs/g729/bounded_sums.h"
#include "voxtrel/codecs/g729/lsp_conversion.h"

namespace voxtrel::g729 {

namespace {

constexpr Word16 PiTimes0_04 = 1029;  // Q13
constexpr Word16 PiTimes0_92 = 23677; // Q13
constexpr Word16 Ten = 10 * (1 << 11); // Q11
constexpr Word16 OnePointTwo = 19661;  // Q14

// The first-stage entry nearest to the target, unweighted.
Word16 Lsp_pre_select(const Word16 target[])
{
    Word16 best = 0;
    Word32 smallest = Max32;
    for (Word16 i = 0; i < FirstStageEntries; ++i) {
        // Squares only add up: the saturating run is the wide sum held at the limit.
        int64_t wide = 0;
        for (int j = 0; j < LpcOrder; ++j) {
            const Word16 difference = sub(target[j], LspFirstStage[i][j]);
            // 2·d² matches what L_mac would add, since L_mac doubles its product.
            wide += 2 * static_cast<int32_t>(difference) * difference;
        }
        const Word32 distance = Saturated(wide);
        // The comparison is strict, so among equal distances the first entry is kept.
        if (L_sub(distance, smallest) < 0) {
            smallest = distance;
            best = i;
        }
    }
    return best;
}

// The second-stage entry nearest to what the first stage left, weighted, over elements
// [from, to).
Word16 Lsp_select(const Word16 target[], const Word16 first[], const Word16 weights[], int from,
                  int to)
{
    Word16 rest[LpcOrder];
    for (int j = from; j < to; ++j)
        rest[j] = sub(target[j], first[j]);
    Word16 best = 0;
    Word32 smallest = Max32;
    for (Word16 k = 0; k < SecondStageEntries; ++k) {
        // The weights are positive, so every product is too.
        int64_t wide = 0;
        for (int j = from; j < to; ++j) {
            const Word16 difference = sub(rest[j], LspSecondStage[k][j]);
            // Each term is mult(w, d) × d × 2, which is the weighted square at L_mac's scale.
            wide += 2 * static_cast<int32_t>(mult(weights[j], difference)) * difference;
        }
        const Word32 distance = Saturated(wide);
        if (L_sub(distance, smallest) < 0) {
            smallest = distance;
            best = k;
        }
    }
    return best;
}

// Weighted distance of the candidate from the target, through the predictor's gain.
Word32 Lsp_get_tdist(const Word16 weights[], const Word16 candidate[], const Word16 target[],
                     Word16 mode)
{
    Word32 distance = 0;
    for (int j = 0; j < LpcOrder; ++j) {
        // The error is scaled by the predictor's sum, because that is how the quantiser output
        // reaches the LSFs in Lsp_prev_compose.
        const Word16 difference = mult(sub(candidate[j], target[j]), LspPredictorSum[mode][j]);
        const Word16 weighted = extract_h(L_shl(L_mult(weights[j], difference), 4));
        distance = L_mac(distance, weighted, difference);
    }
    return distance;
}

} // namespace

void Get_wegt(const Word16 lsf[], Word16 weights[])
{
    Word16 gaps[LpcOrder];
    // LSFs are Q13, so 8192 is 1.0. Each gap is the neighbours' spread minus 1.0, with PiTimes0_04
    // and PiTimes0_92 standing in for the missing outer neighbours.
    gaps[0] = sub(lsf[1], PiTimes0_04 + 8192);
    for (int i = 1; i < LpcOrder - 1; ++i)
        gaps[i] = sub(sub(lsf[i + 1], lsf[i - 1]), 8192);
    gaps[LpcOrder - 1] = sub(PiTimes0_92 - 8192, lsf[LpcOrder - 2]);

    for (int i = 0; i < LpcOrder; ++i) {
        // A positive gap gets weight 2048. Otherwise the weight is Ten × gap² plus 2048, so the
        // weight grows as neighbours crowd.
        if (gaps[i] > 0) {
            weights[i] = 2048;
        } else {
            Word16 value = extract_h(L_shl(L_mult(gaps[i], gaps[i]), 2));
            value = extract_h(L_shl(L_mult(value, Ten), 2));
            weights[i] = add(value, 2048);
        }
    }
    weights[4] = extract_h(L_shl(L_mult(weights[4], OnePointTwo), 1));
    weights[5] = extract_h(L_shl(L_mult(weights[5], OnePointTwo), 1));

    Word16 largest = 0;
    for (int i = 0; i < LpcOrder; ++i) {
        if (sub(weights[i], largest) > 0)
            largest = weights[i];
    }
    // Every weight is shifted by the same amount, which keeps the ratios while the largest fills
    // 16 bits. For example, a largest weight of 2048 gives norm_s = 3, and 2048 becomes 16384.
    const Word16 shift = norm_s(largest);
    for (int i = 0; i < LpcOrder; ++i)
        weights[i] = shl(weights[i], shift);
}

void Qua_lsp(LsfPredictorMemory &memory, const Word16 lsp[], Word16 lspQuantised[],
             Word16 indices[2])
{
    Word16 lsf[LpcOrder];
    Lsp_lsf2(lsp, lsf);
    Word16 weights[LpcOrder];
    Get_wegt(lsf, weights);

    Word16 first[PredictorModes];
    Word16 lower[PredictorModes];
    Word16 upper[PredictorModes];
    Word32 distance[PredictorModes];
    for (Word16 mode = 0; mode < PredictorModes; ++mode) {
        Word16 target[LpcOrder];
        Lsp_prev_extract(lsf, target, SpeechPredictor(mode), memory);
        first[mode] = Lsp_pre_select(target);
        const Word16 *entry = LspFirstStage[first[mode]];

        Word16 candidate[LpcOrder];
        lower[mode] = Lsp_select(target, entry, weights, 0, HalfLsfCount);
        for (int j = 0; j < HalfLsfCount; ++j)
            candidate[j] = add(entry[j], LspSecondStage[lower[mode]][j]);
        Lsp_expand_1(candidate, FirstGap);

        upper[mode] = Lsp_select(target, entry, weights, HalfLsfCount, LpcOrder);
        for (int j = HalfLsfCount; j < LpcOrder; ++j)
            candidate[j] = add(entry[j], LspSecondStage[upper[mode]][j]);
        Lsp_expand_2(candidate, FirstGap);
        Lsp_expand_1_2(candidate, SecondGap);

        distance[mode] = Lsp_get_tdist(weights, candidate, target, mode);
    }
    // On equal distances, mode 0 wins.
    const Word16 mode = L_sub(distance[1], distance[0]) < 0 ? 1 : 0;

    indices[0] = static_cast<Word16>(shl(mode, 7) | first[mode]);
    indices[1] = static_cast<Word16>(shl(lower[mode], 5) | upper[mode]);

    Word16 lsfQuantised[LpcOrder];
    // The output is rebuilt from the memory as it was before this frame, and Lsp_get_quant then
    // pushes the chosen vector into it.
    Lsp_get_quant(first[mode], lower[mode], upper[mode], mode, memory, lsfQuantised);
    Lsf_lsp2(lsfQuantised, lspQuantised);
}

} // namespace voxtrel::g729
