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

        // Outputs kept in double precision, Q13 coefficients.
        Word32 sum = Mpy_32_16(state.output1High, state.output1Low, a[1]);
        sum = L_add(sum, Mpy_32_16(state.output2High, state.output2Low, a[2]));
        sum = L_mac(sum, state.input0, b[0]);
        sum = L_mac(sum, state.input1, b[1]);
        sum = L_mac(sum, input2, b[2]);
        sum = L_shl(sum, 2);
        signal[i] = round_fx(L_shl(sum, 1));

        state.output2High = state.output1High;
        state.output2Low = state.output1Low;
        L_Extract(sum, state.output1High, state.output1Low);
    }
}

} // namespace voxtrel::g729
