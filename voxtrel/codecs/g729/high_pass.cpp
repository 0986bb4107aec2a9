/*
 * Runs a second-order IIR section in place over a buffer. It carries the last two inputs and the
 * last two outputs, the outputs as high and low halves, from one call to the next. The caller
 * supplies the coefficients and both shifts.
 */
#include "voxtrel/codecs/g729/high_pass.h"

#include <cstdint>

namespace voxtrel::g729 {

void ResetHighPass(HighPassState &state)
{
    state = {};
}

void FilterHighPass(HighPassState &state, const HighPassFilter &filter, Word16 signal[],
                    int length)
{
    const Word16 *b = filter.numerator;
    const Word16 *a = filter.denominator;
    for (int i = 0; i < length; ++i) {
        // x[i-2] is saved before the rotation, because input1 is overwritten once input0 takes the
        // new sample.
        const Word16 input2 = state.input1;
        state.input1 = state.input0;
        state.input0 = signal[i];

        const Word32 head = L_mac(L_add(Mpy_32_16(state.output1High, state.output1Low, a[1]),
                                        Mpy_32_16(state.output2High, state.output2Low, a[2])),
                                  state.input0, b[0]);
        // The last two steps summed wide; the saturating steps run only when a partial sum
        // leaves 32 bits, which these filters' coefficients make rare.
        const int64_t fourth = static_cast<int64_t>(head) + 2 * state.input1 * b[1];
        const int64_t fifth = fourth + 2 * input2 * b[2];
        Word32 sum;
        if (fourth >= Min32 && fourth <= Max32 && fifth >= Min32 && fifth <= Max32)
            sum = static_cast<Word32>(fifth);
        else
            sum = L_mac(L_mac(head, state.input1, b[1]), input2, b[2]);
        // The state keeps the sum after stateShift but before outputShift, so outputShift changes
        // only the samples written back.
        sum = L_shl(sum, filter.stateShift);
        signal[i] = round_fx(L_shl(sum, filter.outputShift));

        state.output2High = state.output1High;
        state.output2Low = state.output1Low;
        L_Extract(sum, state.output1High, state.output1Low);
    }
}

} // namespace voxtrel::g729
