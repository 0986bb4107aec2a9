#pragma once

// The 256-point fixed-point FFT of the recogniser, on the model file's twiddles and
// swap pairs. Every stage halves, so the result is the DFT divided by 256.

#include <cstdint>

#include "voxtrel/dsp/speech/speech_model.h"

namespace voxtrel::speech {

void FixedFft256(int16_t real[kFrameLength], int16_t imaginary[kFrameLength],
                 const SpeechModel &model);

} // namespace voxtrel::speech
