#include "voxtrel/codecs/g729/post_processing.h"

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

void ResetPostProcessing(PostProcessingState &state)
{
    state = {};
}

void Post_Process(PostProcessingState &state, Word16 signal[], int length)
{
    const Word16 *b = PostHighPassNumerator;
    const Word16 *a = PostHighPassDenominator;
    for (int i = 0; i < length; ++i) {
        const Word16 input2 = state.input1;
        state.input1 = state.input0;
        state.input0 = signal[i];

        // Outputs kept in double precision, Q13 coefficients. The first three terms cannot
        // leave 32 bits with these coefficients; the last two are summed wide and the
        // saturating steps run only when a partial sum leaves the range.
        const Word32 head = L_mac(L_add(Mpy_32_16(state.output1High, state.output1Low, a[1]),
                                        Mpy_32_16(state.output2High, state.output2Low, a[2])),
                                  state.input0, b[0]);
        const int64_t fourth = static_cast<int64_t>(head) + 2 * state.input1 * b[1];
        const int64_t fifth = fourth + 2 * input2 * b[2];
        Word32 sum;
        if (fourth >= Min32 && fourth <= Max32 && fifth >= Min32 && fifth <= Max32)
            sum = static_cast<Word32>(fifth);
        else
            sum = L_mac(L_mac(head, state.input1, b[1]), input2, b[2]);
        sum = L_shl(sum, 2);
        signal[i] = round_fx(L_shl(sum, 1));

        state.output2High = state.output1High;
        state.output2Low = state.output1Low;
        L_Extract(sum, state.output1High, state.output1Low);
    }
}

} // namespace voxtrel::g729
