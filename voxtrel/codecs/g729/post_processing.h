#pragma once

// The decoder's post-processing: a 100 Hz high-pass filter and the scaling by 2 that
// undoes the encoder's halving.

#include "voxtrel/codecs/g729/high_pass.h"

namespace voxtrel::g729 {

void Post_Process(HighPassState &state, Word16 signal[], int length);

} // namespace voxtrel::g729
