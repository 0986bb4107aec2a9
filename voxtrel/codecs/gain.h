#pragma once

#include <cstdint>

namespace voxtrel {

// In place: each byte becomes the A-law of its decoded value × gain, the
// product truncated towards zero and clipped to -32767..32767.
void ScaleAlawBuffer(uint8_t *bytes, int32_t count, float gain);
// The same with gain = percent / 100.
void ScaleAlawBufferPercent(uint8_t *bytes, int32_t count, int32_t percent);

} // namespace voxtrel
