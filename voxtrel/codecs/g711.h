#pragma once

#include <cstdint>

namespace voxtrel {

// G.711 A-law as the standard's tables give it. Float samples are the 16-bit
// value divided by 32767.

int16_t AlawToLinear(uint8_t alaw);
// Maps the sample by its upper 12 bits.
uint8_t LinearToAlaw(int16_t sample);
void AlawBufferToLinear(const uint8_t *bytes, int32_t count, int16_t *samples);
void LinearBufferToAlaw(const int16_t *samples, int32_t count, uint8_t *bytes);

float AlawToFloat(uint8_t alaw);
// gain × linear / 32767; 0 when the gain is not above 0.
float ScaledAlawToFloat(uint8_t alaw, float gain);
// A-law of trunc(clamp(x, -1, 1) × 32767); not-a-number counts as 0.
uint8_t FloatToAlaw(float sample);
// G.711 µ-law, by the standard's segments.
int16_t MulawToLinear(uint8_t mulaw);
uint8_t LinearToMulaw(int16_t sample);

// Unsigned 8-bit PCM with its sign turned over, clipped to the 16-bit range.
uint8_t Unsigned8ToAlaw(uint8_t sample);

} // namespace voxtrel
