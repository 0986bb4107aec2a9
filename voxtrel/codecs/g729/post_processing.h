#pragma once

// The decoder's post-processing: a 100 Hz high-pass filter and the scaling by 2 that
// undoes the encoder's halving.

#include "voxtrel/codecs/g729/basic_operators.h"

namespace voxtrel::g729 {

struct PostProcessingState
{
    Word16 output1High;
    Word16 output1Low;
    Word16 output2High;
    Word16 output2Low;
    Word16 input0;
    Word16 input1;
};

void ResetPostProcessing(PostProcessingState &state);
void Post_Process(PostProcessingState &state, Word16 signal[], int length);

} // namespace voxtrel::g729
