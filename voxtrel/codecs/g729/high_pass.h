#pragma once

// The second-order high-pass section of the pre- and post-processing, outputs kept in
// double precision.

#include "voxtrel/codecs/g729/basic_operators.h"

namespace voxtrel::g729 {

struct HighPassState
{
    Word16 output1High;
    Word16 output1Low;
    Word16 output2High;
    Word16 output2Low;
    Word16 input0;
    Word16 input1;
};

struct HighPassFilter
{
    const Word16 *numerator;   // b[0..2]
    const Word16 *denominator; // a[0..2]; a[0] is not used
    Word16 stateShift;         // from the coefficients' Q format to Q31
    Word16 outputShift;        // further gain of the output
};

void ResetHighPass(HighPassState &state);

// y[i] = b0 x[i] + b1 x[i-1] + b2 x[i-2] + a1 y[i-1] + a2 y[i-2], in place.
void FilterHighPass(HighPassState &state, const HighPassFilter &filter, Word16 signal[],
                    int length);

} // namespace voxtrel::g729
