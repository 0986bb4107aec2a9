#pragma once

#include <cstdint>
#include <memory>

namespace voxtrel {

// In-place radix-2 FFT of count points (a power of two). Scaled: the inputs
// are divided by count and the twiddle is e^(+i·2πj/n); unscaled: the
// twiddle is e^(-i·2πj/n). 1 done, 0 for a bad count or no memory.
int Fft(float *real, float *imaginary, int32_t count, bool scaled);

// Frequency in Hz of the strongest bin below half the rate, from the first
// 16..2048 (a power of two) samples; 0 for fewer than 16 samples or a silent
// block, -1 when no memory can be had.
int32_t DominantFrequency(const float *samples, int32_t length, int32_t rate);
int32_t DominantFrequency(const int16_t *samples, int32_t length, int32_t rate);
int32_t DominantFrequencyAlaw(const uint8_t *bytes, int32_t length, int32_t rate);

// The twiddles and buffers of one transform size, made once, so that a detector that asks
// for the dominant frequency of every block allocates nothing per block. The results are
// those of DominantFrequency; other lengths fall back to it.
class SpectrumWorkspace
{
public:
    explicit SpectrumWorkspace(int32_t points) { Prepare(points); }
    SpectrumWorkspace(const SpectrumWorkspace &) = delete;
    SpectrumWorkspace &operator=(const SpectrumWorkspace &) = delete;

    // Makes the tables of a size (a power of two, 16..2048) anew; false when they cannot be
    // had, and every call then falls back.
    bool Prepare(int32_t points);
    int32_t points() const { return m_points; }
    int32_t DominantFrequency(const float *samples, int32_t length, int32_t rate);
    // Energy share (0..1) of the strongest bin and its neighbours, bin 0 left out, in the
    // last block this workspace transformed; 0 when it transformed nothing.
    float strongestShare() const { return m_strongestShare; }

private:
    // The scaled transform of real samples, with the same operations on every butterfly as
    // Fft: the permutation is a table and each stage's twiddles lie side by side, so that
    // the wide stages run four butterflies at a time.
    void TransformSamples(const float *samples);

    int32_t m_points = 0;
    float m_strongestShare = 0.0f;
    std::unique_ptr<float[]> m_cosines;
    std::unique_ptr<float[]> m_sines;
    std::unique_ptr<float[]> m_real;
    std::unique_ptr<float[]> m_imaginary;
    std::unique_ptr<int16_t[]> m_reversed;
    // Stage of half-length h: its h twiddles from index h - 1 on.
    std::unique_ptr<float[]> m_stageCosines;
    std::unique_ptr<float[]> m_stageSines;
    std::unique_ptr<double[]> m_squares;
    std::unique_ptr<float[]> m_energies;
};

} // namespace voxtrel
