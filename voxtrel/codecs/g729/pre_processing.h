#pragma once

// The encoder's pre-processing: a 140 Hz high-pass filter that also halves the input.

#include "voxtrel/codecs/g729/high_pass.h"

namespace voxtrel::g729 {

void Pre_Process(HighPassState &state, Word16 signal[], int length);

} // namespace voxtrel::g729
