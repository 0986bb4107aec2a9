#pragma once

// The 256-point fixed-point FFT of the recogniser, on the model file's twiddles and
// swap pairs, in block floating point: a stage halves its results only when they could
// overflow. Returns the number of halving stages h: the result is the DFT / 2^h.

#include <cstdint>

#include "voxtrel/dsp/speech/speech_model.h"

namespace voxtrel::speech {

int FixedFft256(int16_t real[kFrameLength], int16_t imaginary[kFrameLength],
                 const SpeechModel &model);

} // namespace voxtrel::speech
