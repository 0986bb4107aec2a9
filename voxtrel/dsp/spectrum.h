#pragma once

#include <cstdint>

namespace voxtrel {

// In-place radix-2 FFT of count points (a power of two). Scaled: the inputs
// are divided by count and the twiddle is e^(+i·2πj/n); unscaled: the
// twiddle is e^(-i·2πj/n). 1 done, 0 for a bad count or no memory.
int Fft(float *real, float *imaginary, int32_t count, bool scaled);

// Frequency in Hz of the strongest bin below half the rate, from the first
// 16..2048 (a power of two) samples; 0 for fewer than 16 samples or a silent
// block, -1 when no memory can be had.
int32_t DominantFrequency(const float *samples, int32_t length, int32_t rate);
int32_t DominantFrequency(const int16_t *samples, int32_t length, int32_t rate);
int32_t DominantFrequencyAlaw(const uint8_t *bytes, int32_t length, int32_t rate);

} // namespace voxtrel
