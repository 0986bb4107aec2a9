#include "voxtrel/dsp/spectrum.h"

#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <utility>

#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/levels.h"

namespace voxtrel {

namespace {

std::unique_ptr<float[]> AllocateFloats(int32_t count)
{
    return std::unique_ptr<float[]>(new (std::nothrow) float[static_cast<size_t>(count)]);
}

void BitReverse(float *real, float *imaginary, int32_t count)
{
    for (int32_t index = 1, reversed = 0; index < count; ++index) {
        int32_t bit = count >> 1;
        for (; (reversed & bit) != 0; bit >>= 1)
            reversed ^= bit;
        reversed |= bit;
        if (index < reversed) {
            std::swap(real[index], real[reversed]);
            std::swap(imaginary[index], imaginary[reversed]);
        }
    }
}

} // namespace

int Fft(float *real, float *imaginary, int32_t count, bool scaled)
{
    if (real == nullptr || imaginary == nullptr || count < 1 || (count & (count - 1)) != 0)
        return 0;
    std::unique_ptr<float[]> cosines = AllocateFloats(count);
    std::unique_ptr<float[]> sines = AllocateFloats(count);
    if (!cosines || !sines)
        return 0;
    float sineSign = scaled ? 1.0f : -1.0f;
    for (int32_t j = 0; j < count; ++j) {
        double angle = 2.0 * std::numbers::pi * j / count;
        cosines[j] = static_cast<float>(std::cos(angle));
        sines[j] = sineSign * static_cast<float>(std::sin(angle));
    }
    if (scaled) {
        float factor = static_cast<float>(count);
        for (int32_t index = 0; index < count; ++index) {
            real[index] /= factor;
            imaginary[index] /= factor;
        }
    }

    BitReverse(real, imaginary, count);
    for (int32_t half = 1; half < count; half <<= 1) {
        int32_t step = count / (half * 2);
        for (int32_t start = 0; start < count; start += half * 2) {
            for (int32_t k = 0; k < half; ++k) {
                float twiddleReal = cosines[k * step];
                float twiddleImaginary = sines[k * step];
                int32_t top = start + k;
                int32_t bottom = top + half;
                float productReal = twiddleReal * real[bottom] - twiddleImaginary * imaginary[bottom];
                float productImaginary =
                    twiddleReal * imaginary[bottom] + twiddleImaginary * real[bottom];
                real[bottom] = real[top] - productReal;
                imaginary[bottom] = imaginary[top] - productImaginary;
                real[top] += productReal;
                imaginary[top] += productImaginary;
            }
        }
    }
    return 1;
}

int32_t DominantFrequency(const float *samples, int32_t length, int32_t rate)
{
    if (samples == nullptr)
        return 0;
    int32_t points = 0;
    for (int32_t candidate = 2048; candidate >= 16; candidate /= 2) {
        if (candidate <= length) {
            points = candidate;
            break;
        }
    }
    if (points == 0)
        return 0;
    std::unique_ptr<float[]> real = AllocateFloats(points);
    std::unique_ptr<float[]> imaginary = AllocateFloats(points);
    if (!real || !imaginary)
        return -1;
    for (int32_t index = 0; index < points; ++index) {
        real[index] = samples[index];
        imaginary[index] = 0.0f;
    }
    if (IsSilentBlock(real.get(), points))
        return 0;
    if (Fft(real.get(), imaginary.get(), points, true) == 0)
        return -1;
    int32_t bestBin = 0;
    float bestMagnitude = 0.0f;
    for (int32_t bin = 0; bin < points / 2; ++bin) {
        float magnitude = std::hypot(real[bin], imaginary[bin]);
        if (magnitude > bestMagnitude) {
            bestMagnitude = magnitude;
            bestBin = bin;
        }
    }
    return static_cast<int32_t>(int64_t{rate} * bestBin / points);
}

int32_t DominantFrequency(const int16_t *samples, int32_t length, int32_t rate)
{
    if (samples == nullptr || length <= 0)
        return 0;
    std::unique_ptr<float[]> floats = AllocateFloats(length);
    if (!floats)
        return -1;
    for (int32_t index = 0; index < length; ++index)
        floats[index] = static_cast<float>(samples[index]) / 32767.0f;
    return DominantFrequency(floats.get(), length, rate);
}

int32_t DominantFrequencyAlaw(const uint8_t *bytes, int32_t length, int32_t rate)
{
    if (bytes == nullptr || length <= 0)
        return 0;
    std::unique_ptr<float[]> floats = AllocateFloats(length);
    if (!floats)
        return -1;
    for (int32_t index = 0; index < length; ++index)
        floats[index] = AlawToFloat(bytes[index]);
    return DominantFrequency(floats.get(), length, rate);
}

} // namespace voxtrel
