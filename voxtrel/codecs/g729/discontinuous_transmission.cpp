/*
 * Tracks autocorrelations of recent frames for the encoder's discontinuous transmission and, on
 * inactive frames, decides between sending a silence description and sending nothing, then builds
 * the comfort-noise excitation and filters. Update_cng runs on every frame and keeps the two
 * latest frames' autocorrelations, folding each completed pair into a three-slot history of pair
 * sums. Cod_cng runs on inactive frames: it compares the current pair's filter with a reference
 * filter and the current energy with the last sent one, and on a send picks either the average or
 * the current filter and quantises it. Init_Cod_cng must run first, and all of this shares one
 * DtxState.
 */
#include "voxtrel/codecs/g729/discontinuous_transmission.h"

#include "voxtrel/codecs/g729/comfort_noise.h"
#include "voxtrel/codecs/g729/lsp_conversion.h"
#include "voxtrel/codecs/g729/tables.h"

#include <algorithm>
#include <iterator>

namespace voxtrel::g729 {

namespace {

// Two frames make one current vector, and three pair sums make the long-term average, so the
// average spans six frames.
constexpr int CurrentFrames = 2;
constexpr int SummedFrames = 3;
// After a description, at least this many frames pass before another one; Cod_cng holds
// framesSinceSid at this value once it is reached.
constexpr Word16 MinimumSidInterval = 3;
constexpr Word16 ChangeThreshold = 4855;
constexpr Word16 StationaryThreshold = 3161;

// Sum of count autocorrelation vectors with their shifts, normalised.
void Calc_sum_acf(const Word16 *vectors, const Word16 *shifts, Word16 sum[], Word16 &sumShift,
                  int count)
{
    Word16 smallest = shifts[0];
    for (int i = 1; i < count; ++i) {
        if (sub(shifts[i], smallest) < 0)
            smallest = shifts[i];
    }
    // Every vector is aligned to the smallest shift plus 14 bits of headroom, moving left by that
    // target minus its own shift, so at most 14 bits. Example with shifts {3, 5}: the target is
    // 17, so vector 0 moves 14 bits and vector 1 moves 12; if norm_l of the lag-0 total is then
    // 10, sumShift is 17 + 10 - 16 = 11.
    smallest = add(smallest, 14);
    Word32 totals[CoefficientsPerFilter] = {};
    for (int i = 0; i < count; ++i) {
        const Word16 shift = sub(smallest, shifts[i]);
        for (int j = 0; j < CoefficientsPerFilter; ++j)
            totals[j] = L_add(totals[j], L_shl(L_deposit_l(vectors[i * CoefficientsPerFilter + j]), shift));
    }
    // All lags are scaled by the normalisation of the lag-0 total, so the whole sum shares one
    // shift.
    const Word16 norm = norm_l(totals[0]);
    for (int i = 0; i < CoefficientsPerFilter; ++i)
        sum[i] = extract_h(L_shl(totals[i], norm));
    sumShift = add(smallest, sub(norm, 16));
}

// Autocorrelations of a filter's coefficients, for the Itakura distance.
void Calc_RCoeff(const Word16 coefficients[], Word16 correlations[], Word16 &shift)
{
    Word32 sum = 0;
    for (int j = 0; j < CoefficientsPerFilter; ++j)
        sum = L_mac(sum, coefficients[j], coefficients[j]);
    // Every lag uses the shift that normalises lag 0; no other lag's sum of products can exceed
    // the sum of squares in magnitude, so none outgrows that shift.
    shift = norm_l(sum);
    correlations[0] = round_fx(L_shl(sum, shift));
    for (int i = 1; i <= LpcOrder; ++i) {
        sum = 0;
        for (int j = 0; j <= LpcOrder - i; ++j)
            sum = L_mac(sum, coefficients[j], coefficients[j + i]);
        correlations[i] = round_fx(L_shl(sum, shift));
    }
}

// True when the filter described by correlations is far (Itakura) from the frame's
// autocorrelations, given the frame's residual energy.
bool Cmp_filt(const Word16 correlations[], Word16 correlationShift, const Word16 autocorrelations[],
              Word16 residual, Word16 threshold)
{
    Word16 shifts[2] = {0, 0};
    int which = 1;
    Word32 distance;
    // Lag 0 enters at half weight and the other lags in full. On any overflow the sum restarts
    // with one more right shift, alternating between the autocorrelations (first) and the
    // correlations, until it fits.
    for (;;) {
        bool overflow = false;
        distance = L_shr(L_mult(shr(correlations[0], shifts[0]), shr(autocorrelations[0], shifts[1]),
                                &overflow),
                         1);
        for (int i = 1; i <= LpcOrder; ++i)
            distance = L_mac(distance, shr(correlations[i], shifts[0]),
                             shr(autocorrelations[i], shifts[1]), &overflow);
        if (!overflow)
            break;
        shifts[which] = add(shifts[which], 1);
        which = 1 - which;
    }
    // The limit is residual × (1 + threshold/32768), rescaled by the correlations' shift plus 9
    // minus the shifts the sum needed, so both sides share one scale.
    Word32 limit = L_add(L_deposit_l(mult_r(residual, threshold)), L_deposit_l(residual));
    limit = L_shl(limit, sub(add(correlationShift, 9), add(shifts[0], shifts[1])));
    return L_sub(distance, limit) > 0;
}

// The filter of the summed autocorrelations of the last frames.
void Calc_pastfilt(DtxState &state, LevinsonState &levinson)
{
    Autocorrelations summed{};
    Word16 shift;
    Calc_sum_acf(state.summedAutocorrelations, state.summedShifts, summed.high, shift, SummedFrames);
    // An all-zero sum gives Levinson nothing to solve, so the past filter keeps only its leading
    // coefficient and has no spectral shape.
    if (summed.high[0] == 0) {
        std::fill(std::begin(state.pastCoefficients), std::end(state.pastCoefficients), 0);
        state.pastCoefficients[0] = 4096;
        return;
    }
    Levinson(levinson, summed, state.pastCoefficients);
}

void Update_sumAcf(DtxState &state)
{
    // Drops the oldest pair sum and puts the sum of the two current frames into slot 0.
    std::copy_backward(state.summedAutocorrelations,
                       state.summedAutocorrelations + (SummedFrames - 1) * CoefficientsPerFilter,
                       state.summedAutocorrelations + SummedFrames * CoefficientsPerFilter);
    for (int i = SummedFrames - 1; i >= 1; --i)
        state.summedShifts[i] = state.summedShifts[i - 1];
    Calc_sum_acf(state.autocorrelations, state.autocorrelationShifts, state.summedAutocorrelations,
                 state.summedShifts[0], CurrentFrames);
}

} // namespace

void Init_Cod_cng(DtxState &state)
{
    state = {};
    // An empty slot's vector is zero, and its shift of 40 keeps it from setting the common
    // alignment in Calc_sum_acf whenever a real slot has a smaller shift.
    std::fill(std::begin(state.summedShifts), std::end(state.summedShifts), 40);
    std::fill(std::begin(state.autocorrelationShifts), std::end(state.autocorrelationShifts), 40);
    std::fill(std::begin(state.energyShifts), std::end(state.energyShifts), 40);
}

void Update_cng(DtxState &state, const Word16 autocorrelationHigh[], Word16 exponent, bool active)
{
    std::copy_backward(state.autocorrelations,
                       state.autocorrelations + (CurrentFrames - 1) * CoefficientsPerFilter,
                       state.autocorrelations + CurrentFrames * CoefficientsPerFilter);
    for (int i = CurrentFrames - 1; i >= 1; --i)
        state.autocorrelationShifts[i] = state.autocorrelationShifts[i - 1];
    // The new frame's shift is -(16 + exponent); for example, exponent 3 gives -19.
    state.autocorrelationShifts[0] = negate(add(16, exponent));
    std::copy(autocorrelationHigh, autocorrelationHigh + CoefficientsPerFilter, state.autocorrelations);
    state.currentFrame = add(state.currentFrame, 1);
    // Every second call completes a pair. On that call an active frame pushes the pair sum here,
    // while an inactive one leaves the push to the end of Cod_cng when Cod_cng is called.
    if (sub(state.currentFrame, CurrentFrames) == 0) {
        state.currentFrame = 0;
        if (active)
            Update_sumAcf(state);
    }
}

CngResult Cod_cng(DtxState &state, LevinsonState &levinson, Word16 excitation[],
                  bool previousActive, Word16 previousLspQuantised[],
                  Word16 quantisedLpc[2 * CoefficientsPerFilter], LsfPredictorMemory &memory,
                  Word16 &seed, ExcitationErrors &errors)
{
    CngResult result{};
    // The loop runs once: the previous frame's energy and shift move into slot 1.
    for (int i = 1; i >= 1; --i) {
        state.energies[i] = state.energies[i - 1];
        state.energyShifts[i] = state.energyShifts[i - 1];
    }

    // The current frames' filter and residual energy.
    Autocorrelations current{};
    Calc_sum_acf(state.autocorrelations, state.autocorrelationShifts, current.high,
                 state.energyShifts[0], CurrentFrames);
    Word16 currentCoefficients[CoefficientsPerFilter] = {};
    // A silent pair gives zero energy. An unstable Levinson result leaves slot 0 holding the value
    // just copied into slot 1, so the previous energy repeats.
    if (current.high[0] == 0) {
        state.energies[0] = 0;
    } else {
        const LevinsonResult levinsonResult = Levinson(levinson, current, currentCoefficients);
        if (levinsonResult.stable)
            state.energies[0] = levinsonResult.residualEnergy;
    }

    Word16 quantisedDb;
    Word16 gainIndex;
    if (previousActive) {
        // The first inactive frame always sends a description.
        result.frameType = 2;
        state.framesSinceSid = 0;
        // energyCount tells Qua_Sidgain how many energies to use: 1 right after speech, then 2
        // from the next frame on.
        state.energyCount = 1;
        gainIndex = Qua_Sidgain(state.energies, state.energyShifts, state.energyCount, quantisedDb);
    } else {
        state.energyCount = add(state.energyCount, 1);
        if (sub(state.energyCount, 2) > 0)
            state.energyCount = 2;
        gainIndex = Qua_Sidgain(state.energies, state.energyShifts, state.energyCount, quantisedDb);
        // The changed flag is set when the current filter drifts from the last sent reference, or
        // when the quantised energy moves by more than 2 from the last sent value. It persists
        // across frames until a description is sent.
        if (Cmp_filt(state.referenceCorrelations, state.referenceShift, current.high,
                     state.energies[0], ChangeThreshold))
            state.changed = 1;
        if (sub(abs_s(sub(state.previousEnergy, quantisedDb)), 2) > 0)
            state.changed = 1;
        // Example: after a description, the next two frames count 1 and 2 and send nothing. The
        // third reaches 3 and sends if anything changed meanwhile, and the count stays at 3, so
        // any later frame sends as soon as a change appears.
        state.framesSinceSid = add(state.framesSinceSid, 1);
        if (sub(state.framesSinceSid, MinimumSidInterval) < 0) {
            result.frameType = 0;
        } else {
            result.frameType = state.changed != 0 ? 2 : 0;
            state.framesSinceSid = MinimumSidInterval;
        }
    }

    if (result.frameType == 2) {
        state.framesSinceSid = 0;
        state.changed = 0;
        // The past filter from the six-frame sum becomes the reference; if the current frame is
        // far from it, the current filter is sent and becomes the reference instead.
        Calc_pastfilt(state, levinson);
        Calc_RCoeff(state.pastCoefficients, state.referenceCorrelations, state.referenceShift);
        // A stationary noise sends the average filter, else the current one.
        const Word16 *coefficients = state.pastCoefficients;
        if (Cmp_filt(state.referenceCorrelations, state.referenceShift, current.high,
                     state.energies[0], StationaryThreshold)) {
            coefficients = currentCoefficients;
            Calc_RCoeff(currentCoefficients, state.referenceCorrelations, state.referenceShift);
        }
        Word16 lsp[LpcOrder];
        Az_lsp(coefficients, lsp, previousLspQuantised);
        // lspSid keeps the quantised description, and frames that send nothing reuse it.
        lsfq_noise(lsp, state.lspSid, memory, result.parameters);
        state.previousEnergy = quantisedDb;
        result.parameters[3] = gainIndex;
        state.sidGain = SidGains[gainIndex];
    }

    // The noise gain is updated from the current and SID gains on every inactive frame, whether or
    // not a description is sent; the excitation then draws on the shared seed.
    state.currentGain = NextNoiseGain(state.currentGain, state.sidGain, previousActive);
    Calc_exc_rand(state.currentGain, excitation, seed, &errors);

    // Both sub-frame filters are built from the previous quantised LSPs and lspSid, which then
    // becomes the previous set, so after one frame with no description both ends are the same
    // LSPs.
    Int_qlpc(previousLspQuantised, state.lspSid, quantisedLpc);
    std::copy(state.lspSid, state.lspSid + LpcOrder, previousLspQuantised);
    // currentFrame is 0 only when Update_cng completed a pair on this frame; the push comes after
    // the reference filter above has used the older history.
    if (state.currentFrame == 0)
        Update_sumAcf(state);
    return result;
}

} // namespace voxtrel::g729
