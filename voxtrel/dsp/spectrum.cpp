/*
 * Finds the frequency of a block's strongest spectral bin with a radix-2 FFT. Fft makes its
 * twiddle tables on every call; Transform then reorders the points by bit reversal and runs the
 * butterfly stages in place. DominantFrequency takes the largest power of two from 16 to 2048 not
 * above the length, copies that many samples, skips silent blocks and picks the strongest bin
 * below half the rate. SpectrumWorkspace makes its tables once; for a matching size it runs a
 * vector transform that repeats Fft's operations, so it finds the same bin and also records that
 * bin's share of the energy.
 */
#include "voxtrel/dsp/spectrum.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <utility>

#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/lanes.h"
#include "voxtrel/dsp/levels.h"

namespace voxtrel {

namespace {

std::unique_ptr<float[]> AllocateFloats(int32_t count)
{
    return std::unique_ptr<float[]>(new (std::nothrow) float[static_cast<size_t>(count)]);
}

void BitReverse(float *real, float *imaginary, int32_t count)
{
    // reversed is index with its bits mirrored. It is kept by adding 1 from the top bit down: set
    // top bits are cleared until a clear one is set. For count 8, index 1 gives 4, 2 gives 2 and 3
    // gives 6.
    for (int32_t index = 1, reversed = 0; index < count; ++index) {
        int32_t bit = count >> 1;
        for (; (reversed & bit) != 0; bit >>= 1)
            reversed ^= bit;
        reversed |= bit;
        // Swapping only when index is below its mirror exchanges each pair once; a second swap
        // would undo it.
        if (index < reversed) {
            std::swap(real[index], real[reversed]);
            std::swap(imaginary[index], imaginary[reversed]);
        }
    }
}

void FillTwiddles(float *cosines, float *sines, int32_t count, bool scaled)
{
    // The scaled transform turns by e^(+i·2πj/n) and the unscaled one by e^(-i·2πj/n); each angle
    // is made in double and rounded once to float.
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
    // The inputs are divided before any butterfly, so each scaled bin is its sum divided by count.
    if (scaled) {
        float factor = static_cast<float>(count);
        for (int32_t index = 0; index < count; ++index) {
            real[index] /= factor;
            imaginary[index] /= factor;
        }
    }

    BitReverse(real, imaginary, count);
    // Each stage joins pairs half apart. step picks every step-th twiddle, so a stage of half h
    // turns by angles 2πk/(2h); with count 8 and half 2 it uses twiddles 0 and 2. k * step stays
    // below count / 2.
    for (int32_t half = 1; half < count; half <<= 1) {
        int32_t step = count / (half * 2);
        for (int32_t start = 0; start < count; start += half * 2) {
            for (int32_t k = 0; k < half; ++k) {
                float twiddleReal = cosines[k * step];
                float twiddleImaginary = sines[k * step];
                int32_t top = start + k;
                int32_t bottom = top + half;
                // The product is taken before either point is overwritten: top becomes top +
                // w·bottom and bottom becomes top - w·bottom.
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

// hypot(re, im) as the C library rounds it for floats (in double, rounded once), without
// the call.
float Magnitude(float real, float imaginary)
{
    const double re = real;
    const double im = imaginary;
    return static_cast<float>(std::sqrt(re * re + im * im));
}

bool IsPowerOfTwo(int32_t count)
{
    // count & (count - 1) clears the lowest set bit, leaving 0 only for a single bit; count >= 1
    // keeps out 0 and negative values.
    return count >= 1 && (count & (count - 1)) == 0;
}

// 2048, 1024, ... 16: the largest not above length; 0 below 16.
int32_t DominantPoints(int32_t length)
{
    // A length of 1000 gives 512; samples past the chosen count are never looked at.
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
    // The strict comparison keeps the first of equal magnitudes, and bin 0 counts too; when no
    // magnitude exceeds 0, the answer is bin 0.
    for (int32_t bin = 0; bin < points / 2; ++bin) {
        float magnitude = Magnitude(real[bin], imaginary[bin]);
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
    // The tables are made anew on every call. A count of 1 is accepted and only divides the point
    // by 1.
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
    // bin is -1 only when the transform failed. With rate 8000, 256 points and bin 32, the result
    // is 8000 · 32 / 256 = 1000 Hz; the product is taken in 64 bits and the quotient is truncated.
    return bin < 0 ? -1 : static_cast<int32_t>(int64_t{rate} * bin / points);
}

bool SpectrumWorkspace::Prepare(int32_t points)
{
    // m_points is cleared first, so after a failed Prepare it matches no size that DominantPoints
    // gives. Every DominantFrequency call then falls back to the free function.
    m_points = 0;
    // These are the sizes DominantPoints can choose; TransformSamples works in groups of 16 and
    // needs at least that many points.
    if (points < 16 || points > 2048 || !IsPowerOfTwo(points))
        return false;
    m_cosines = AllocateFloats(points);
    m_sines = AllocateFloats(points);
    m_real = AllocateFloats(points);
    m_imaginary = AllocateFloats(points);
    m_stageCosines = AllocateFloats(points);
    m_stageSines = AllocateFloats(points);
    m_squares.reset(new (std::nothrow) double[static_cast<size_t>(points / 2)]);
    m_energies = AllocateFloats(points / 2);
    m_reversed.reset(new (std::nothrow) int16_t[static_cast<size_t>(points)]);
    if (!m_cosines || !m_sines || !m_real || !m_imaginary || !m_stageCosines || !m_stageSines
        || !m_squares || !m_energies || !m_reversed)
        return false;
    FillTwiddles(m_cosines.get(), m_sines.get(), points, true);
    // The same mirrored counter as BitReverse, but stored for every index so that TransformSamples
    // can gather the permuted inputs directly; 2047 fits in int16_t.
    for (int32_t index = 0, reversed = 0; index < points; ++index) {
        m_reversed[index] = static_cast<int16_t>(reversed);
        int32_t bit = points >> 1;
        for (; (reversed & bit) != 0; bit >>= 1)
            reversed ^= bit;
        reversed |= bit;
    }
    // Stage h's twiddles go to [h - 1, 2h - 2], packing all stages into points - 1 entries. For 16
    // points: half 1 at 0, half 2 at 1..2, half 4 at 3..6 and half 8 at 7..14.
    for (int32_t half = 1; half < points; half <<= 1) {
        const int32_t step = points / (half * 2);
        for (int32_t k = 0; k < half; ++k) {
            m_stageCosines[half - 1 + k] = m_cosines[k * step];
            m_stageSines[half - 1 + k] = m_sines[k * step];
        }
    }
    m_points = points;
    return true;
}

void SpectrumWorkspace::TransformSamples(const float *samples)
{
    // Needs a successful Prepare, so count is at least 16 and a multiple of 16.
    const int32_t count = m_points;
    float *real = m_real.get();
    float *imaginary = m_imaginary.get();
    // The permutation, scaling and first two stages together, for four groups of four
    // points at a time, one point of each group per lane. Scaling by a power of two: the
    // product by its inverse is the quotient, exactly. In the first stage the twiddle is 1
    // and the inputs are real, so the imaginary parts stay 0; the second does Fft's
    // operations on them.
    const int16_t *reversed = m_reversed.get();
    const float scale = 1.0f / static_cast<float>(count);
    const float cosine0 = m_stageCosines[1];
    const float sine0 = m_stageSines[1];
    const float cosine1 = m_stageCosines[2];
    const float sine1 = m_stageSines[2];
    const FloatLanes zero = {};
    // Lane L of points[j] holds the permuted input at start + 4L + j, so each lane carries one
    // group of four through both stages.
    for (int32_t start = 0; start < count; start += 16) {
        FloatLanes points[4];
        for (int32_t j = 0; j < 4; ++j) {
            const int16_t *at = reversed + start + j;
            points[j] = FloatLanes{samples[at[0]], samples[at[4]], samples[at[8]], samples[at[12]]}
                * scale;
        }
        // The first stage takes the sums and differences of pairs. The second uses the table
        // twiddles at stage indices 1 and 2 with an imaginary input of zero, as Fft's butterfly
        // does, so the rounding matches.
        const FloatLanes t0 = points[0] + points[1];
        const FloatLanes t1 = points[0] - points[1];
        const FloatLanes b0 = points[2] + points[3];
        const FloatLanes b1 = points[2] - points[3];
        const FloatLanes productReal0 = cosine0 * b0 - sine0 * zero;
        const FloatLanes productImaginary0 = cosine0 * zero + sine0 * b0;
        const FloatLanes productReal1 = cosine1 * b1 - sine1 * zero;
        const FloatLanes productImaginary1 = cosine1 * zero + sine1 * b1;
        FloatLanes re0 = t0 + productReal0;
        FloatLanes re1 = t1 + productReal1;
        FloatLanes re2 = t0 - productReal0;
        FloatLanes re3 = t1 - productReal1;
        FloatLanes im0 = zero + productImaginary0;
        FloatLanes im1 = zero + productImaginary1;
        FloatLanes im2 = zero - productImaginary0;
        FloatLanes im3 = zero - productImaginary1;
        // Before the transposes, re0 holds position 0 of every group; after them it holds
        // positions 0..3 of the first group, so each group's four points are stored side by side.
        TransposeLanes(re0, re1, re2, re3);
        TransposeLanes(im0, im1, im2, im3);
        StoreLanes(real + start, re0);
        StoreLanes(real + start + 4, re1);
        StoreLanes(real + start + 8, re2);
        StoreLanes(real + start + 12, re3);
        StoreLanes(imaginary + start, im0);
        StoreLanes(imaginary + start + 4, im1);
        StoreLanes(imaginary + start + 8, im2);
        StoreLanes(imaginary + start + 12, im3);
    }
    // From half 4 on, four consecutive twiddles are loaded and four butterflies run at once, each
    // with Fft's formula.
    for (int32_t half = 4; half < count; half <<= 1) {
        const float *cosines = m_stageCosines.get() + half - 1;
        const float *sines = m_stageSines.get() + half - 1;
        // Only the bins below half the rate are looked at: the last stage's lower half
        // (the bottoms) is not needed.
        const bool lastStage = half * 2 == count;
        for (int32_t start = 0; start < count; start += half * 2) {
            float *topReal = real + start;
            float *topImaginary = imaginary + start;
            float *bottomReal = topReal + half;
            float *bottomImaginary = topImaginary + half;
            int32_t k = 0;
            for (; half >= 4 && k < half; k += 4) {
                const FloatLanes twiddleReal = LoadLanes(cosines + k);
                const FloatLanes twiddleImaginary = LoadLanes(sines + k);
                const FloatLanes br = LoadLanes(bottomReal + k);
                const FloatLanes bi = LoadLanes(bottomImaginary + k);
                const FloatLanes tr = LoadLanes(topReal + k);
                const FloatLanes ti = LoadLanes(topImaginary + k);
                const FloatLanes productReal = twiddleReal * br - twiddleImaginary * bi;
                const FloatLanes productImaginary = twiddleReal * bi + twiddleImaginary * br;
                if (!lastStage) {
                    StoreLanes(bottomReal + k, tr - productReal);
                    StoreLanes(bottomImaginary + k, ti - productImaginary);
                }
                StoreLanes(topReal + k, tr + productReal);
                StoreLanes(topImaginary + k, ti + productImaginary);
            }
            for (; k < half; ++k) {
                const float productReal =
                    cosines[k] * bottomReal[k] - sines[k] * bottomImaginary[k];
                const float productImaginary =
                    cosines[k] * bottomImaginary[k] + sines[k] * bottomReal[k];
                bottomReal[k] = topReal[k] - productReal;
                bottomImaginary[k] = topImaginary[k] - productImaginary;
                topReal[k] += productReal;
                topImaginary[k] += productImaginary;
            }
        }
    }
}

int32_t SpectrumWorkspace::DominantFrequency(const float *samples, int32_t length, int32_t rate)
{
    // Cleared first, so every early return, and the fallback too, leaves a share of 0.
    m_strongestShare = 0.0f;
    if (samples == nullptr)
        return 0;
    int32_t points = DominantPoints(length);
    if (points == 0)
        return 0;
    // A different size, or m_points 0 after a failed Prepare, goes to the free function, which
    // allocates as usual.
    if (points != m_points)
        return voxtrel::DominantFrequency(samples, length, rate);
    if (IsSilentBlock(samples, points))
        return 0;
    TransformSamples(samples);
    const float *real = m_real.get();
    const float *imaginary = m_imaginary.get();
    // The strongest bin by its square in double, the magnitude's square before it is
    // rounded; then, as magnitudes rounded to float may tie, the first bin whose rounded
    // magnitude equals the strongest one's, which is what comparing the rounded magnitudes
    // in order gives.
    double *squares = m_squares.get();
    DoubleLanes strongestSquares = {};
    // points / 2 is even and at least 8, so the bins go in pairs, and the two lanes keep separate
    // maxima that are joined below. When every square is 0, the strongest is 0 and the search
    // below finds bin 0, as StrongestBin would.
    for (int32_t index = 0; index < points / 2; index += 2) {
        const DoubleLanes re = {real[index], real[index + 1]};
        const DoubleLanes im = {imaginary[index], imaginary[index + 1]};
        const DoubleLanes square = re * re + im * im;
        squares[index] = square[0];
        squares[index + 1] = square[1];
        strongestSquares = square > strongestSquares ? square : strongestSquares;
    }
    const double strongestSquare = std::max(strongestSquares[0], strongestSquares[1]);
    const float strongestMagnitude = static_cast<float>(std::sqrt(strongestSquare));
    // Two squares whose roots round to the same float lie within a few parts in 2^23.
    const double near = strongestSquare * (1.0 - 0x1p-18);
    int32_t bin = 0;
    for (int32_t index = 0; index < points / 2; ++index) {
        // The squares are formed as Magnitude forms them, so the first bin with the strongest
        // rounded magnitude is the one that StrongestBin's strict comparison keeps.
        if (squares[index] >= near
            && static_cast<float>(std::sqrt(squares[index])) == strongestMagnitude) {
            bin = index;
            break;
        }
    }
    // Bin 0 gives 0 Hz, and the share stays 0.
    if (bin <= 0)
        return bin;
    // Share of the energy below half the rate that lies in the strongest bin and its two
    // neighbours: near 1 for a tone, a few per cent for white noise.
    float *energies = m_energies.get();
    for (int32_t index = 0; index < points / 2; index += FloatLaneCount) {
        const FloatLanes re = LoadLanes(real + index);
        const FloatLanes im = LoadLanes(imaginary + index);
        StoreLanes(energies + index, re * re + im * im);
    }
    // Summed in order, as the share has always been.
    float total = 0.0f;
    for (int32_t index = 1; index < points / 2; ++index)
        total += energies[index];
    float strongest = 0.0f;
    // The window is clamped to bins 1..points / 2 - 1: bin 1 sums bins 1 and 2, and the top bin
    // sums itself and the bin below.
    for (int32_t index = std::max(bin - 1, 1); index <= std::min(bin + 1, points / 2 - 1); ++index)
        strongest += energies[index];
    // A total of 0 would make 0 / 0; the share is then 0.
    m_strongestShare = total > 0.0f ? strongest / total : 0.0f;
    return static_cast<int32_t>(int64_t{rate} * bin / points);
}

int32_t DominantFrequency(const int16_t *samples, int32_t length, int32_t rate)
{
    if (samples == nullptr || length <= 0)
        return 0;
    // The whole length is converted, though at most 2048 samples are used; the answer is -1 when
    // this copy cannot be had.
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
