/*
 * Measures the level of float, 16-bit, 32-bit or A-law buffers: mean of absolute values, peak,
 * rate of sign changes, and a silence test built from the float peak and mean. The integer and
 * A-law forms bring each sample to the float scale first, by dividing by 32767 or through
 * AlawToFloat; the 32-bit forms keep only the low 15 bits of each magnitude. The 16-bit and A-law
 * silence tests copy the block into a heap buffer of floats and pass it to the float test.
 */
#include "voxtrel/dsp/levels.h"

#include <cmath>
#include <memory>
#include <new>

#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/lanes.h"

namespace voxtrel {

namespace {

// Negates in unsigned arithmetic, so INT32_MIN gives 2^31 without signed overflow; -5 gives 5.
uint32_t Magnitude(int32_t value)
{
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

} // namespace

float MeanAbsLevel(const float *samples, int32_t count)
{
    if (samples == nullptr || count <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t index = 0; index < count; ++index)
        sum += std::fabs(samples[index]);
    return sum / static_cast<float>(count);
}

float MeanAbsLevel(const int16_t *samples, int32_t count)
{
    if (samples == nullptr || count <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t index = 0; index < count; ++index)
        sum += std::fabs(static_cast<float>(samples[index]) / 32767.0f);
    return sum / static_cast<float>(count);
}

float MeanAbsLevel(const int32_t *samples, int32_t count)
{
    if (samples == nullptr || count <= 0)
        return 0.0f;
    float sum = 0.0f;
    // Only the low 15 bits of the magnitude count: 40000 gives 40000 & 0x7FFF = 7232, so 7232 /
    // 32767.
    for (int32_t index = 0; index < count; ++index)
        sum += static_cast<float>(Magnitude(samples[index]) & 0x7FFF) / 32767.0f;
    return sum / static_cast<float>(count);
}

float MeanAbsLevelAlaw(const uint8_t *bytes, int32_t count)
{
    if (bytes == nullptr || count <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t index = 0; index < count; ++index)
        sum += std::fabs(AlawToFloat(bytes[index]));
    return sum / static_cast<float>(count);
}

float PeakLevel(const float *samples, int32_t count)
{
    // A count of 0 or less skips every loop below and measures 0.
    if (samples == nullptr)
        return 0.0f;
    // The largest of each lane, then of the lanes: the maximum does not depend on order.
    FloatLanes peaks = {};
    int32_t index = 0;
    // Whole groups of four go through the lanes: for count 10 they cover samples 0..7, and the
    // scalar tail takes 8 and 9. A NaN compares false and never replaces a peak.
    for (; index + FloatLaneCount <= count; index += FloatLaneCount) {
        const FloatLanes levels = AbsoluteLanes(LoadLanes(samples + index));
        peaks = levels > peaks ? levels : peaks;
    }
    float peak = 0.0f;
    for (int lane = 0; lane < FloatLaneCount; ++lane) {
        if (peaks[lane] > peak)
            peak = peaks[lane];
    }
    for (; index < count; ++index) {
        float level = std::fabs(samples[index]);
        if (level > peak)
            peak = level;
    }
    return peak;
}

int32_t PeakLevel(const int32_t *samples, int32_t count)
{
    int32_t peak = 0;
    for (int32_t index = 0; samples != nullptr && index < count; ++index) {
        int32_t level = static_cast<int32_t>(Magnitude(samples[index]) & 0x7FFF);
        if (level > peak)
            peak = level;
    }
    return peak;
}

int32_t PeakLevel(const int16_t *samples, int32_t count)
{
    int32_t peak = 0;
    for (int32_t index = 0; samples != nullptr && index < count; ++index) {
        // -32768 gives 32768, one above the largest result of the 32-bit form.
        int32_t level = std::abs(static_cast<int32_t>(samples[index]));
        if (level > peak)
            peak = level;
    }
    return peak;
}

float SignChangeRate(const float *samples, int32_t count)
{
    if (samples == nullptr || count <= 0)
        return 0.0f;
    int32_t changes = 0;
    for (int32_t index = 1; index < count; ++index) {
        // A pair changes when exactly one of the two is above 0, so 0 counts with the negatives.
        // {1, -1, 0, 2} has two changes and gives 2 / 4 = 0.5, since the division is by count, not
        // by the number of pairs.
        if ((samples[index - 1] > 0.0f) != (samples[index] > 0.0f))
            ++changes;
    }
    return static_cast<float>(changes) / static_cast<float>(count);
}

bool IsSilentBlock(const float *samples, int32_t count)
{
    // The peak first: it is cheap, and a loud block needs no sum.
    return PeakLevel(samples, count) < 0.008f && MeanAbsLevel(samples, count) < 0.002f;
}

bool IsSilentBlock(const int16_t *samples, int32_t count)
{
    // The float test with no samples finds a peak and a mean of 0, so an empty block is silent.
    if (samples == nullptr || count <= 0)
        return IsSilentBlock(static_cast<const float *>(nullptr), 0);
    std::unique_ptr<float[]> floats(new (std::nothrow) float[static_cast<size_t>(count)]);
    // Without the copy the answer is false: not silent.
    if (!floats)
        return false;
    for (int32_t index = 0; index < count; ++index)
        floats[index] = static_cast<float>(samples[index]) / 32767.0f;
    return IsSilentBlock(floats.get(), count);
}

bool IsSilentBlockAlaw(const uint8_t *bytes, int32_t count)
{
    if (bytes == nullptr || count <= 0)
        return IsSilentBlock(static_cast<const float *>(nullptr), 0);
    std::unique_ptr<float[]> floats(new (std::nothrow) float[static_cast<size_t>(count)]);
    if (!floats)
        return false;
    for (int32_t index = 0; index < count; ++index)
        floats[index] = AlawToFloat(bytes[index]);
    return IsSilentBlock(floats.get(), count);
}

} // namespace voxtrel
