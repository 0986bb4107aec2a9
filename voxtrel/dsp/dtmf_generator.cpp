/*
 * Renders DTMF and other two-tone signals as A-law bytes. GenerateDtmfTone looks up a key's
 * frequency pair and hands it to GenerateDualTone, which sizes the output with ToneSampleCount and
 * works out each sample directly from its index.
 */
#include "voxtrel/dsp/dtmf_generator.h"

#include "voxtrel/codecs/g711.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace voxtrel {

namespace {

struct TonePair
{
    int low;
    int high;
};

// Indexed by key code.
constexpr TonePair DtmfTonePairs[16] = {
    {941, 1336}, {697, 1209}, {697, 1336}, {697, 1477},
    {770, 1209}, {770, 1336}, {770, 1477}, {852, 1209},
    {852, 1336}, {852, 1477}, {941, 1209}, {941, 1477},
    {697, 1633}, {770, 1633}, {852, 1633}, {941, 1633},
};

} // namespace

int ToneSampleCount(int durationMs, int rate)
{
    if (durationMs <= 0 || rate <= 0)
        return 0;
    // The 64-bit product keeps long tones from overflowing int; for example, 100 ms at 8000 Hz
    // gives 800000 / 1000 = 800 samples.
    const int64_t count = static_cast<int64_t>(durationMs) * rate / 1000;
    if (count > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(count);
}

int GenerateDualTone(uint8_t *out, int lowHz, int highHz, float amplitude, int durationMs,
                     int rate)
{
    const int count = ToneSampleCount(durationMs, rate);
    // When no samples are due, a null out is accepted and 1 is returned.
    if (count > 0 && out == nullptr)
        return 0;
    const double lowStep = 2.0 * std::numbers::pi * lowHz / rate;
    const double highStep = 2.0 * std::numbers::pi * highHz / rate;
    for (int i = 0; i < count; ++i) {
        const double value = std::sin(lowStep * i) + std::sin(highStep * i);
        // The two sines sum to at most 2 in magnitude, so halving keeps the signal within plus or
        // minus amplitude.
        out[i] = FloatToAlaw(static_cast<float>(amplitude * 0.5 * value));
    }
    return 1;
}

int GenerateDtmfTone(int key, int durationMs, uint8_t *out, float amplitude, int rate)
{
    if (key < 0 || key > 15)
        return 0;
    const TonePair &pair = DtmfTonePairs[key];
    return GenerateDualTone(out, pair.low, pair.high, amplitude, durationMs, rate);
}

} // namespace voxtrel
