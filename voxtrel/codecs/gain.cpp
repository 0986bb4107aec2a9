/*
 * Scales A-law bytes in place: each byte is decoded to linear, multiplied by the gain, truncated
 * towards zero, clipped to ±32767 and re-encoded. The percent form divides by 100 and forwards.
 */
#include "voxtrel/codecs/gain.h"

#include <algorithm>
#include <cmath>

#include "voxtrel/codecs/g711.h"

namespace voxtrel {

void ScaleAlawBuffer(uint8_t *bytes, int32_t count, float gain)
{
    if (bytes == nullptr)
        return;
    // A NaN gain is treated as zero, so every byte becomes the A-law of 0.
    if (std::isnan(gain))
        gain = 0.0f;
    for (int32_t index = 0; index < count; ++index) {
        float product = static_cast<float>(AlawToLinear(bytes[index])) * gain;
        float clipped = std::clamp(std::trunc(product), -32767.0f, 32767.0f);
        bytes[index] = LinearToAlaw(static_cast<int16_t>(clipped));
    }
}

void ScaleAlawBufferPercent(uint8_t *bytes, int32_t count, int32_t percent)
{
    ScaleAlawBuffer(bytes, count, static_cast<float>(percent) / 100.0f);
}

} // namespace voxtrel
