/*
 * Runs the LP synthesis, analysis and bandwidth-expansion filters in fixed point. Syn_filt and
 * Residu take a plain integer dot product when a magnitude bound passes SumCannotSaturate.
 * Otherwise they fall back to the saturating basic operators.
 */
#include "voxtrel/codecs/g729/lpc_filters.h"

#include "voxtrel/codecs/g729/tables.h"
#include "voxtrel/codecs/g729/bounded_sums.h"

#include <algorithm>

namespace voxtrel::g729 {

namespace {
constexpr int LongestFilterRun = 80;
}

void Syn_filt(const Word16 a[], const Word16 x[], Word16 y[], int length, Word16 memory[],
              bool update, bool *overflow)
{
    // Outputs go to a local history after the ten memory samples, so x and y may alias, but length
    // may not exceed 80.
    Word16 history[LpcOrder + LongestFilterRun];
    std::copy(memory, memory + LpcOrder, history);
    Word16 *out = history + LpcOrder;
    // Reversed coefficients make each step a plain dot product with the last ten outputs.
    Word16 reversed[LpcOrder];
    for (int j = 1; j <= LpcOrder; ++j)
        reversed[LpcOrder - j] = a[j];
    const int64_t feedback = SumAbs(reversed, LpcOrder);
    const int64_t inputFactor = std::abs(static_cast<int32_t>(a[0]));
    int64_t largestOutput = MaxAbs(memory, LpcOrder);
    // A coefficient of -32768 would saturate L_mult, so the fast path needs every magnitude below
    // 32768.
    const bool noMinimum = MaxAbs(a, LpcOrder + 1) < 32768;
    for (int i = 0; i < length; ++i) {
        // The bound uses the largest output so far, which covers all ten samples in the feedback
        // window.
        const int64_t bound = std::abs(static_cast<int32_t>(x[i])) * inputFactor
            + feedback * largestOutput;
        Word32 sum;
        if (noMinimum && SumCannotSaturate(0, bound)) {
            sum = 2 * (static_cast<int32_t>(x[i]) * a[0] - PlainDot(reversed, out + i - LpcOrder, LpcOrder));
        } else {
            sum = L_mult(x[i], a[0], overflow);
            for (int j = 1; j <= LpcOrder; ++j)
                sum = L_msu(sum, a[j], out[i - j], overflow);
        }
        // Q12 coefficients times Q0 samples, doubled, give Q13. Shifting by 3 gives Q16, whose
        // rounded high half is the Q0 output.
        sum = L_shl(sum, 3, overflow);
        out[i] = round_fx(sum, overflow);
        const int64_t magnitude = std::abs(static_cast<int32_t>(out[i]));
        largestOutput = magnitude > largestOutput ? magnitude : largestOutput;
    }
    std::copy(out, out + length, y);
    // The last ten outputs become the memory, so an update needs a length of at least 10.
    if (update)
        std::copy(y + length - LpcOrder, y + length, memory);
}

void Residu(const Word16 a[], const Word16 x[], Word16 y[], int length)
{
    Word16 reversed[LpcOrder + 1];
    for (int j = 0; j <= LpcOrder; ++j)
        reversed[LpcOrder - j] = a[j];
    // A single bound over x[-10..length-1] decides the path for the whole block.
    const bool fast = MaxAbs(a, LpcOrder + 1) < 32768
        && SumCannotSaturate(0, SumAbs(a, LpcOrder + 1) * MaxAbs(x - LpcOrder, length + LpcOrder));
    for (int i = 0; i < length; ++i) {
        Word32 sum;
        if (fast) {
            sum = 2 * PlainDot(reversed, x + i - LpcOrder, LpcOrder + 1);
        } else {
            sum = L_mult(x[i], a[0]);
            for (int j = 1; j <= LpcOrder; ++j)
                sum = L_mac(sum, a[j], x[i - j]);
        }
        y[i] = round_fx(L_shl(sum, 3));
    }
}

void Weight_Az(const Word16 a[], Word16 gamma, Word16 ap[])
{
    ap[0] = a[0];
    Word16 factor = gamma;
    // factor holds gamma^i, rounded after each step. With gamma = 24576, ap[1] = a[1] × 24576, and
    // factor then becomes 18432.
    for (int i = 1; i < LpcOrder; ++i) {
        ap[i] = round_fx(L_mult(a[i], factor));
        factor = round_fx(L_mult(factor, gamma));
    }
    ap[LpcOrder] = round_fx(L_mult(a[LpcOrder], factor));
}

} // namespace voxtrel::g729
