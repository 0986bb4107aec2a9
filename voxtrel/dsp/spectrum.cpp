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

void FillTwiddles(float *cosines, float *sines, int32_t count, bool scaled)
{
    float sineSign = scaled ? 1.0f : -1.0f;
    for (int32_t j = 0; j < count; ++j) {
        double angle = 2.0 * std::numbers::pi * j / count;
        cosines[j] = static_cast<float>(std::cos(angle));
        sines[j] = sineSign * static_cast<float>(std::sin(angle));
    }
}

void Transform(float *real, float *imaginary, int32_t count, bool scaled, const float *cosines,
               const float *sines)
{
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
}

bool IsPowerOfTwo(int32_t count)
{
    return count >= 1 && (count & (count - 1)) == 0;
}

// 2048, 1024, ... 16: the largest not above length; 0 below 16.
int32_t DominantPoints(int32_t length)
{
    for (int32_t candidate = 2048; candidate >= 16; candidate /= 2) {
        if (candidate <= length)
            return candidate;
    }
    return 0;
}

// Copies the block, tests it for silence and transforms it; the strongest bin below half
// the rate, or 0 for silence, or -1 when the transform fails.
template <typename TransformStep>
int32_t StrongestBin(const float *samples, int32_t points, float *real, float *imaginary,
                     TransformStep transform)
{
    for (int32_t index = 0; index < points; ++index) {
        real[index] = samples[index];
        imaginary[index] = 0.0f;
    }
    if (IsSilentBlock(real, points))
        return 0;
    if (!transform())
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
    return bestBin;
}

} // namespace

int Fft(float *real, float *imaginary, int32_t count, bool scaled)
{
    if (real == nullptr || imaginary == nullptr || !IsPowerOfTwo(count))
        return 0;
    std::unique_ptr<float[]> cosines = AllocateFloats(count);
    std::unique_ptr<float[]> sines = AllocateFloats(count);
    if (!cosines || !sines)
        return 0;
    FillTwiddles(cosines.get(), sines.get(), count, scaled);
    Transform(real, imaginary, count, scaled, cosines.get(), sines.get());
    return 1;
}

int32_t DominantFrequency(const float *samples, int32_t length, int32_t rate)
{
    if (samples == nullptr)
        return 0;
    int32_t points = DominantPoints(length);
    if (points == 0)
        return 0;
    std::unique_ptr<float[]> real = AllocateFloats(points);
    std::unique_ptr<float[]> imaginary = AllocateFloats(points);
    if (!real || !imaginary)
        return -1;
    int32_t bin = StrongestBin(samples, points, real.get(), imaginary.get(), [&] {
        return Fft(real.get(), imaginary.get(), points, true) == 1;
    });
    return bin < 0 ? -1 : static_cast<int32_t>(int64_t{rate} * bin / points);
}

bool SpectrumWorkspace::Prepare(int32_t points)
{
    m_points = 0;
    if (points < 16 || points > 2048 || !IsPowerOfTwo(points))
        return false;
    m_cosines = AllocateFloats(points);
    m_sines = AllocateFloats(points);
    m_real = AllocateFloats(points);
    m_imaginary = AllocateFloats(points);
    if (!m_cosines || !m_sines || !m_real || !m_imaginary)
        return false;
    FillTwiddles(m_cosines.get(), m_sines.get(), points, true);
    m_points = points;
    return true;
}

int32_t SpectrumWorkspace::DominantFrequency(const float *samples, int32_t length, int32_t rate)
{
    m_strongestShare = 0.0f;
    if (samples == nullptr)
        return 0;
    int32_t points = DominantPoints(length);
    if (points == 0)
        return 0;
    if (points != m_points)
        return voxtrel::DominantFrequency(samples, length, rate);
    float *real = m_real.get();
    float *imaginary = m_imaginary.get();
    int32_t bin = StrongestBin(samples, points, real, imaginary, [&] {
        Transform(real, imaginary, points, true, m_cosines.get(), m_sines.get());
        return true;
    });
    if (bin <= 0)
        return bin;
    // Share of the energy below half the rate that lies in the strongest bin and its two
    // neighbours: near 1 for a tone, a few per cent for white noise.
    float total = 0.0f;
    float strongest = 0.0f;
    for (int32_t index = 1; index < points / 2; ++index) {
        float energy = real[index] * real[index] + imaginary[index] * imaginary[index];
        total += energy;
        if (index >= bin - 1 && index <= bin + 1)
            strongest += energy;
    }
    m_strongestShare = total > 0.0f ? strongest / total : 0.0f;
    return static_cast<int32_t>(int64_t{rate} * bin / points);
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
