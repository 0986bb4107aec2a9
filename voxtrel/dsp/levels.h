#pragma once

#include <cstdint>

namespace voxtrel {

// Level measures over a whole buffer of count samples (count above 0; a
// count of 0 or less, or no buffer, measures 0).

// Mean of abs(x), summed in float.
float MeanAbsLevel(const float *samples, int32_t count);
// Mean of abs(x / 32767).
float MeanAbsLevel(const int16_t *samples, int32_t count);
// Mean of (abs(x) & 0x7FFF) / 32767.
float MeanAbsLevel(const int32_t *samples, int32_t count);
// Mean of abs(AlawToFloat(a)).
float MeanAbsLevelAlaw(const uint8_t *bytes, int32_t count);

float PeakLevel(const float *samples, int32_t count);
// Largest abs(x) & 0x7FFF.
int32_t PeakLevel(const int32_t *samples, int32_t count);
int32_t PeakLevel(const int16_t *samples, int32_t count);

// Neighbouring pairs of which exactly one sample is above 0, divided by count.
float SignChangeRate(const float *samples, int32_t count);

// Mean level below 0.002 and peak below 0.008. The 16-bit and A-law forms
// convert to floats first and answer false when that buffer cannot be had.
bool IsSilentBlock(const float *samples, int32_t count);
bool IsSilentBlock(const int16_t *samples, int32_t count);
bool IsSilentBlockAlaw(const uint8_t *bytes, int32_t count);

} // namespace voxtrel
