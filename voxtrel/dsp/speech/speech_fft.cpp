/*
 * Computes a 256-point FFT in place on fixed-point arrays. The model's swap pairs first reorder
 * the input, then eight radix-2 butterfly stages combine values half apart, with half growing 1,
 * 2, ..., 128. Twiddles come from the model's quarter-wave cosine table by symmetry. Before each
 * stage the largest magnitude decides whether that stage halves its outputs, and the count of
 * halving stages is returned so callers can undo the scaling.
 */
#include "voxtrel/dsp/speech/speech_fft.h"

#include <algorithm>
#include <utility>

#include "voxtrel/codecs/g729/basic_operators.h"

namespace voxtrel::speech {

using namespace voxtrel::g729;

namespace {

// At or above this magnitude a butterfly could pass 2^15, since 13573 times (1 + sqrt(2)) just
// exceeds 32768.
constexpr Word16 kStageLimit = 13573;

// cos and sin of 2 pi k / 256, k = 0..127, from the quarter-wave table.
struct Twiddle {
    Word16 cosine;
    Word16 sine;
};

// Uses sin x = cos(pi/2 - x) in the first quarter and, past it, cos x = -cos(pi - x) and sin x =
// cos(x - pi/2). With q the quarter length, k = q + m reads the cosine as -quarter[q - m] and the
// sine as quarter[m].
Twiddle TwiddleAt(std::span<const int16_t> quarter, int k)
{
    const int quarterLength = kTwiddleCount - 1;
    if (k <= quarterLength)
        return {quarter[k], quarter[quarterLength - k]};
    return {negate(quarter[2 * quarterLength - k]), quarter[k - quarterLength]};
}

} // namespace

int FixedFft256(int16_t real[kFrameLength], int16_t imaginary[kFrameLength],
                const SpeechModel &model)
{
    const auto first = model.SwapFirst();
    const auto second = model.SwapSecond();
    for (int i = 0; i < kSwapCount; ++i) {
        std::swap(real[first[i]], real[second[i]]);
        std::swap(imaginary[first[i]], imaginary[second[i]]);
    }
    const auto quarter = model.Twiddles();
    int halvings = 0;
    for (int half = 1; half < kFrameLength; half *= 2) {
        // A stage halves only when its sums could leave 16 bits: |a| + sqrt(2) |b| < 2^15.
        Word16 largest = 0;
        for (int n = 0; n < kFrameLength; ++n)
            largest = std::max({largest, abs_s(real[n]), abs_s(imaginary[n])});
        const bool halve = largest >= kStageLimit;
        halvings += halve ? 1 : 0;
        const int scale = halve ? 1 : 0;
        // Twiddle step per j: at half 1 only k = 0 is used, and at half 128 every k from 0 to 127
        // is used.
        const int stride = kFrameLength / (2 * half);
        for (int j = 0; j < half; ++j) {
            const Twiddle w = TwiddleAt(quarter, j * stride);
            for (int top = j; top < kFrameLength; top += 2 * half) {
                const int bottom = top + half;
                // (x + j y)(c - j s) = x c + y s + j (y c - x s), in units of 2^-16.
                const Word32 productReal = L_mac(L_mult(real[bottom], w.cosine), imaginary[bottom], w.sine);
                const Word32 productImaginary = L_msu(L_mult(imaginary[bottom], w.cosine), real[bottom], w.sine);
                // Depositing the sample in the high half gives it the scale of the L_mult
                // products. Shifting both before the add halves the stage's sums when needed.
                const Word32 topReal = L_deposit_h(real[top]) >> scale;
                const Word32 topImaginary = L_deposit_h(imaginary[top]) >> scale;
                const Word32 scaledReal = productReal >> scale;
                const Word32 scaledImaginary = productImaginary >> scale;
                real[top] = round_fx(L_add(topReal, scaledReal));
                imaginary[top] = round_fx(L_add(topImaginary, scaledImaginary));
                real[bottom] = round_fx(L_sub(topReal, scaledReal));
                imaginary[bottom] = round_fx(L_sub(topImaginary, scaledImaginary));
            }
        }
    }
    return halvings;
}

} // namespace voxtrel::speech
