#pragma once

#include <cstdint>

namespace voxtrel {

// Writes durationMs * rate / 1000 A-law samples of
// amplitude * 0.5 * (sin(2 pi lowHz i / rate) + sin(2 pi highHz i / rate)). Returns 1, or 0
// when out is null while samples are due.
int GenerateDualTone(uint8_t *out, int lowHz, int highHz, float amplitude, int durationMs,
                     int rate);

// The tone pair of DTMF key 0..15 (0..9, 10 '*', 11 '#', 12..15 'A'..'D'); 0 for another key.
int GenerateDtmfTone(int key, int durationMs, uint8_t *out, float amplitude, int rate);

// Number of samples GenerateDualTone writes; 0 for a negative duration or rate.
int ToneSampleCount(int durationMs, int rate);

} // namespace voxtrel
