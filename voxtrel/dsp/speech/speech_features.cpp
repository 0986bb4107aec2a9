/*
 * Derives per-frame measurements and 27-value feature vectors from a captured utterance.
 * ComputeFeatures runs a fixed floating-point recursive filter and cuts the result into 256-sample
 * frames every 128 samples. Each frame is analysed into energy, zero crossings, low-band power and
 * 12 liftered cepstra in fixed point, using the window, FFT tables, mel filters, cosine rows and
 * lifter held in the model. FindEndpoints then chooses the word's frames. FrameFeatures widens
 * that range, removes the means and appends first and second differences.
 */
#include "voxtrel/dsp/speech/speech_features.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "voxtrel/codecs/g729/basic_operators.h"
#include "voxtrel/codecs/g729/fixed_functions.h"
#include "voxtrel/dsp/speech/speech_endpoints.h"
#include "voxtrel/dsp/speech/speech_fft.h"

namespace voxtrel::speech {

using namespace voxtrel::g729;

namespace {

// Samples within ±96 of zero count as having no sign.
constexpr int kClipLevel = 96;
constexpr int kLowBandFirst = 3;
// FFT bins 3 to 11 form the low band.
constexpr int kLowBandLast = 11;
constexpr Word16 kEmphasisCurrent = 16384;  // 0.5
constexpr Word16 kEmphasisPrevious = 15360; // 0.46875
// Bits kept free above the largest bin power: 129 bins sum inside 32 bits.
constexpr int kSumHeadroom = 8;
// Log value returned for a sum of zero or less.
constexpr int32_t kLogFloor = -32768;
// Frames needed on each side by the second difference, which uses differences at t ± 1 that each
// reach two frames further.
constexpr int kDeltaContext = 3;
// Frames added around each endpoint before features are taken.
constexpr int kWidening = 5;

Word16 ClampToWord16(int32_t value)
{
    return static_cast<Word16>(std::clamp<int32_t>(value, Min16, Max16));
}

// Log units of a power sum relative to 2^36 at true scale, given log2 of the factor that
// brings the sum to true scale.
int32_t SpectrumLog(Word32 sum, int scaleLog2)
{
    if (sum <= 0)
        return kLogFloor;
    return Log2Q9(sum) + kLogUnitsPerOctave * (scaleLog2 - kSpectrumScaleLog2);
}

// Log units of the sum of squares / 256, 0 below 1. Small frames sum 2 x^2 exactly, large
// ones x^2 / 256 per sample, so neither overflows.
int32_t FrameEnergy(const Word16 *x, Word16 largest)
{
    constexpr Word16 kExactLimit = 1448; // 256 x 2 x 1448^2 < 2^31
    Word32 sum = 0;
    if (largest < kExactLimit) {
        for (int n = 0; n < kFrameLength; ++n)
            sum = L_mac(sum, x[n], x[n]);
        // Example: all samples ±16 sum to 256 × 2 × 256 = 2^17, so Log2Q9 gives 8704. Less 9
        // octaves (4608) this leaves 4096, eight octaves, which is a mean square of 256.
        return sum < 512 ? 0 : Log2Q9(sum) - 9 * kLogUnitsPerOctave;
    }
    for (int n = 0; n < kFrameLength; ++n)
        sum = L_add(sum, L_shr(L_mult(x[n], x[n]), 9));
    return Log2Q9(sum);
}

int16_t CountZeroCrossings(const Word16 *x)
{
    int16_t count = 0;
    int previous = 0;
    for (int n = 0; n < kFrameLength; ++n) {
        // A dead-zone sample sets previous to 0. Only adjacent samples that jump from above 96 to
        // below -96, or back, count as a crossing.
        const int sign = x[n] > kClipLevel ? 1 : (x[n] < -kClipLevel ? -1 : 0);
        if (sign * previous < 0)
            ++count;
        previous = sign;
    }
    return count;
}

FrameAnalysis AnalyseFrame(const int16_t *samples, int16_t before, const SpeechModel &model)
{
    FrameAnalysis frame;
    Word32 sum = 0;
    for (int n = 0; n < kFrameLength; ++n)
        sum += samples[n];
    // The mean is the sum shifted down by 8, a floor division by 256.
    const Word16 mean = static_cast<Word16>(sum >> 8);
    Word16 x[kFrameLength];
    Word16 largest = 0;
    for (int n = 0; n < kFrameLength; ++n) {
        x[n] = sub(samples[n], mean);
        largest = std::max(largest, abs_s(x[n]));
    }
    // With the offset, a silent frame gives 5678.
    frame.energy = ClampToWord16(FrameEnergy(x, largest) + kEnergyOffset);
    frame.zeroCrossings = CountZeroCrossings(x);

    // Pre-emphasis, then block scaling to the full 16 bits before the window.
    Word16 previous = sub(before, mean);
    Word16 emphasised[kFrameLength];
    Word16 peak = 0;
    for (int n = 0; n < kFrameLength; ++n) {
        // 0.5 x[n] − 0.46875 x[n−1] in Q15, rounded to 16 bits. The first x[n−1] is the sample
        // before the frame, less this frame's mean.
        emphasised[n] = round_fx(L_msu(L_mult(x[n], kEmphasisCurrent), previous, kEmphasisPrevious));
        previous = x[n];
        peak = std::max(peak, abs_s(emphasised[n]));
    }
    // norm_s gives the left shift that brings the peak to full 16-bit scale. An all-zero frame is
    // not shifted.
    const int shift = peak == 0 ? 0 : norm_s(peak);
    const auto window = model.Window();
    Word16 real[kFrameLength];
    Word16 imaginary[kFrameLength] = {};
    for (int n = 0; n < kFrameLength; ++n)
        real[n] = mult_r(shl(emphasised[n], static_cast<Word16>(shift)), window[n]);
    // The FFT's halvings go into scaleLog2 so that the logs stay at true scale.
    const int halvings = FixedFft256(real, imaginary, model);

    // |X|^2 of the scaled frame, shifted down so that a sum over all bins stays in 32 bits.
    Word32 power[kSpectrumBins];
    Word32 largestPower = 0;
    for (int k = 0; k < kSpectrumBins; ++k) {
        // L_mult and L_mac each double their square, and the shift by 1 undoes it, giving re² +
        // im².
        power[k] = L_shr(L_mac(L_mult(real[k], real[k]), imaginary[k], imaginary[k]), 1);
        largestPower = std::max(largestPower, power[k]);
    }
    // If the largest power has fewer than 8 free leading bits, every bin is shifted down by the
    // shortfall. For example, norm_l of 3 gives a shift of 5.
    const int sumShift = largestPower == 0 ? 0 : std::max(0, kSumHeadroom - norm_l(largestPower));
    for (Word32 &value : power)
        value = L_shr(value, static_cast<Word16>(sumShift));
    // True |X|^2 = sum x 2^(sumShift + 2 halvings - 2 shift).
    const int scaleLog2 = sumShift + 2 * halvings - 2 * shift;
    Word32 lowBand = 0;
    for (int k = kLowBandFirst; k <= kLowBandLast; ++k)
        lowBand = L_add(lowBand, power[k]);
    frame.lowBand = ClampToWord16(SpectrumLog(lowBand, scaleLog2));

    int32_t logMel[kMelFilterCount];
    int32_t logMelSum = 0;
    for (int i = 0; i < kMelFilterCount; ++i) {
        const MelFilter filter = model.Filter(i);
        Word32 melSum = 0;
        for (size_t b = 0; b < filter.weights.size(); ++b) {
            Word16 high = 0;
            Word16 low = 0;
            // Each power is split into high and low words so that Mpy_32_16 can multiply the
            // 32-bit value by the Q15 weight.
            L_Extract(power[filter.firstBin + static_cast<int>(b)], high, low);
            melSum = L_add(melSum, Mpy_32_16(high, low, filter.weights[b]));
        }
        // An empty filter sum is raised to 1, so its log stays finite instead of dropping to
        // kLogFloor.
        logMel[i] = SpectrumLog(std::max<Word32>(melSum, 1), scaleLog2);
        logMelSum += logMel[i];
    }
    // The cosine rows sum to nothing, so the frame's mean level can go first; it keeps
    // the sums inside 32 bits.
    const int32_t logMelMean = logMelSum / kMelFilterCount;
    const auto lifter = model.Lifter();
    for (int j = 0; j < kCepstrumCount; ++j) {
        const auto row = model.CosineRow(j);
        Word32 accumulator = 0;
        for (int i = 0; i < kMelFilterCount; ++i)
            accumulator = L_mac(accumulator, row[i], ClampToWord16(logMel[i] - logMelMean));
        // L_mac doubles the Q15 × Q9 products to Q25, and the rounded shift by 18 leaves log2 Q7.
        const Word16 cepstrum = extract_l(L_shr_r(accumulator, 18));
        // L_mult doubles and the shift by 12 then divides by 4096, applying the Q11 lifter.
        // saturate keeps the result in 16 bits.
        frame.cepstra[j] = saturate(L_shr(L_mult(cepstrum, lifter[j]), 12));
    }
    return frame;
}

// 0.375 (2 x[t+2] + x[t+1] - x[t-1] - 2 x[t-2])
Word16 Difference(int32_t before2, int32_t before1, int32_t after1, int32_t after2)
{
    // Example: values 0, 1, 3 and 4 (before2, before1, after1, after2) sum to 10, giving (3 × 10)
    // >> 3 = 3.
    const int32_t sum = 2 * after2 + after1 - before1 - 2 * before2;
    return ClampToWord16((3 * sum) >> 3);
}

} // namespace

int32_t Log2Q9(int32_t value)
{
    // Values below 1 give 0, so zero or negative sums never reach Log2.
    if (value < 1)
        return 0;
    Word16 exponent = 0;
    Word16 fraction = 0;
    Log2(value, exponent, fraction);
    // Log2's fraction is Q15, and the shift by 6 makes it Q9, added to 512 per whole octave. For
    // example, 2^17 gives 8704.
    return exponent * kLogUnitsPerOctave + (fraction >> 6);
}

std::vector<int16_t> PreFilter(std::span<const int16_t> samples)
{
    std::vector<int16_t> output(samples.size());
    // Six state values carry the filter's past between samples and start at zero on each call.
    float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const float x = samples[i];
        const float g = x - 1.13261f * c - 0.352448f * e;
        const float h = 1.2397f * c + 0.6227f * (e + g) - 1.49215f * b - 0.687086f * f;
        const float m = 0.8069f * (f + h) + 1.5655f * b - 1.7289f * d - 0.915334f * a;
        const float y = 0.9343f * (a + m) + 1.7757f * d;
        // The output is truncated toward zero, then clamped to 16 bits.
        output[i] = static_cast<int16_t>(std::clamp(std::trunc(y), -32768.0f, 32767.0f));
        // The states are updated after the output, so every product above uses values from earlier
        // samples.
        a = d;
        d = m;
        e = c;
        c = g;
        f = b;
        b = h;
    }
    return output;
}

std::vector<FrameAnalysis> AnalyseFrames(std::span<const int16_t> filtered,
                                         const SpeechModel &model)
{
    std::vector<FrameAnalysis> frames;
    // Samples after the last full frame are ignored. For example, 1000 samples give frames
    // starting at 0, 128, …, 640, six frames in all.
    for (size_t start = 0; start + kFrameLength <= filtered.size() && frames.size() < kMaxFrames;
         start += kFrameStep) {
        // The first frame's pre-emphasis takes the frame's own first sample as the previous one.
        const int16_t before = start == 0 ? filtered[0] : filtered[start - 1];
        frames.push_back(AnalyseFrame(filtered.data() + start, before, model));
    }
    return frames;
}

SpeechFeatures FrameFeatures(const std::vector<FrameAnalysis> &frames, int first, int last)
{
    SpeechFeatures features;
    const int count = static_cast<int>(frames.size());
    // Example: first 10 and last 40 among 60 frames give from 5 and to 45, so vectors are made for
    // frames 8 to 42, 35 in all.
    const int from = std::max(0, first - kWidening);
    const int to = std::min(count - 1, last + kWidening);
    const int firstOut = from + kDeltaContext;
    const int lastOut = to - kDeltaContext;
    // Without enough frames for context on both sides, the features are empty.
    if (lastOut < firstOut)
        return features;
    features.firstFrame = firstOut;
    const int span = to - from + 1;

    // Static values over the widened range, energy halved and both means over the frames
    // that are kept.
    std::vector<std::array<int32_t, kCepstrumCount + 1>> statics(static_cast<size_t>(span));
    std::array<int64_t, kCepstrumCount + 1> sums{};
    for (int t = 0; t < span; ++t) {
        const FrameAnalysis &frame = frames[static_cast<size_t>(from + t)];
        for (int j = 0; j < kCepstrumCount; ++j)
            statics[t][j] = frame.cepstra[j];
        statics[t][kCepstrumCount] = frame.energy;
        // The means come only from frames that become vectors, but they are subtracted from the
        // context frames too.
        if (t >= kDeltaContext && t < span - kDeltaContext) {
            for (int j = 0; j <= kCepstrumCount; ++j)
                sums[j] += statics[t][j];
        }
    }
    const int kept = lastOut - firstOut + 1;
    for (auto &values : statics) {
        for (int j = 0; j <= kCepstrumCount; ++j)
            values[j] -= static_cast<int32_t>(sums[j] / kept);
        // Energy is halved after its mean is removed.
        values[kCepstrumCount] /= 2;
    }

    auto difference = [&](int t, int j) {
        return Difference(statics[t - 2][j], statics[t - 1][j], statics[t + 1][j], statics[t + 2][j]);
    };
    for (int t = kDeltaContext; t < span - kDeltaContext; ++t) {
        FeatureVector vector{};
        for (int j = 0; j < kCepstrumCount; ++j) {
            vector[j] = ClampToWord16(statics[t][j]);
            vector[kCepstrumCount + j] = difference(t, j);
        }
        vector[2 * kCepstrumCount] = ClampToWord16(statics[t][kCepstrumCount]);
        vector[2 * kCepstrumCount + 1] = difference(t, kCepstrumCount);
        // The second difference is 0.75 × (difference at t+1 − difference at t−1), which reaches
        // statics out to t ± 3.
        const int32_t next = difference(t + 1, kCepstrumCount);
        const int32_t previous = difference(t - 1, kCepstrumCount);
        vector[2 * kCepstrumCount + 2] = ClampToWord16((3 * (next - previous)) >> 2);
        features.frames.push_back(vector);
    }
    return features;
}

SpeechFeatures ComputeFeatures(std::span<const int16_t> capture, const SpeechModel &model)
{
    const std::vector<int16_t> filtered = PreFilter(capture);
    const std::vector<FrameAnalysis> frames = AnalyseFrames(filtered, model);
    // With fewer than kMinimumFrames analysed frames, the endpoint search is not run and the
    // features are empty.
    if (frames.size() < static_cast<size_t>(kMinimumFrames))
        return {};
    // Endpoints are frame indexes into the analysed frames and are widened again inside
    // FrameFeatures.
    const Endpoints endpoints = FindEndpoints(frames);
    return FrameFeatures(frames, endpoints.first, endpoints.last);
}

} // namespace voxtrel::speech
