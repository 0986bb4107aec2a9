/*
 * Changes sample rate with a Kaiser-windowed sinc. The constructor divides both rates by their gcd
 * and sets the cutoff from the lower Nyquist frequency. It builds a kernel table indexed by
 * distance in zero crossings and, when few distinct phases exist, every phase's taps up front.
 * Process appends input to a history, emits each output frame whose whole filter span has arrived,
 * then drops history no later frame reads. OutputBound gives an upper count for the next call.
 */
#include "voxtrel/codecs/resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace voxtrel {

namespace {

constexpr double kPassband = 0.95;   // of the lower Nyquist frequency
constexpr int kZeroCrossings = 32;   // of the sinc on each side
constexpr double kKaiserBeta = 9.0;
constexpr int kKernelResolution = 256;
constexpr uint64_t kMaxPhaseTaps = 1 << 16; // every common pair of rates needs fewer

// Sums the power series of (x/2)^2k/(k!)^2. It stops when a term falls below 1e-12 of the sum, or
// after 49 terms.
double BesselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-12)
            break;
    }
    return sum;
}

} // namespace

Resampler::Resampler(uint32_t inputRate, uint32_t outputRate, int channels)
    : channels_(channels)
{
    const uint64_t common = std::gcd(static_cast<uint64_t>(inputRate), outputRate);
    inputRate_ = inputRate / common;
    outputRate_ = outputRate / common;
    // The cutoff is a fraction of the input Nyquist frequency. For 48000 to 8000 it is 0.95 × 1/6
    // ≈ 0.158; when upsampling it stays 0.95.
    cutoff_ = kPassband * std::min(1.0, static_cast<double>(outputRate) / inputRate);
    // A narrower cutoff stretches the sinc, so more frames are needed. 32/0.158 rounds up to 203
    // frames per side; 32/0.95 gives 34.
    halfLength_ = static_cast<int64_t>(std::ceil(kZeroCrossings / cutoff_));
    BuildKernel();
    BuildPhases();
}

void Resampler::BuildPhases()
{
    const uint64_t taps = static_cast<uint64_t>(2 * halfLength_);
    // The phase table is skipped when it would exceed 65536 taps, and Tap is then evaluated for
    // every weight. Worked example: 8000 to 44100 reduces to 80:441, and 441 × 68 = 29988 taps, so
    // the table is built.
    if (outputRate_ * taps > kMaxPhaseTaps)
        return;
    phases_.resize(outputRate_ * taps);
    for (uint64_t phase = 0; phase < outputRate_; ++phase) {
        const double fraction = static_cast<double>(phase) / static_cast<double>(outputRate_);
        // Tap j belongs to input frame earliest + j, so its distance whole − n + fraction reduces
        // to halfLength − 1 − j + fraction.
        for (uint64_t j = 0; j < taps; ++j)
            phases_[phase * taps + j] = static_cast<float>(
                Tap(static_cast<double>(halfLength_ - 1) - static_cast<double>(j) + fraction));
    }
}

void Resampler::BuildKernel()
{
    // By distance in zero crossings of the sinc, whatever the rates.
    const size_t size = static_cast<size_t>(kZeroCrossings) * kKernelResolution + 2;
    // The table holds 32 crossings at 256 entries each, plus 2. Interpolating at the last position
    // inside 32 crossings still has a next entry.
    kernel_.resize(size);
    const double norm = BesselI0(kKaiserBeta);
    for (size_t i = 0; i < size; ++i) {
        const double crossings = static_cast<double>(i) / kKernelResolution;
        // The ratio is held at 1, so the square root never sees a negative argument.
        const double ratio = std::min(1.0, crossings / kZeroCrossings);
        const double window = BesselI0(kKaiserBeta * std::sqrt(1.0 - ratio * ratio)) / norm;
        const double x = M_PI * crossings;
        const double sinc = i == 0 ? 1.0 : std::sin(x) / x;
        // Scaling by the cutoff keeps the sum of the taps near 1 as the passband narrows, so the
        // DC gain stays close to unity.
        kernel_[i] = static_cast<float>(cutoff_ * sinc * window);
    }
}

double Resampler::Tap(double distance) const
{
    // Distance in input frames, times the cutoff, gives zero crossings; times 256 it gives the
    // table position. Example: a distance of 1.5 at cutoff 0.95 gives position 364.8, mixing
    // entries 364 and 365 at 0.8.
    const double position = std::fabs(distance) * cutoff_ * kKernelResolution;
    const size_t index = static_cast<size_t>(position);
    // Past the table's end the weight is zero.
    if (index + 1 >= kernel_.size())
        return 0.0;
    const double fraction = position - static_cast<double>(index);
    return kernel_[index] + (kernel_[index + 1] - kernel_[index]) * fraction;
}

void Resampler::Process(const int16_t *frames, size_t frameCount, std::vector<int16_t> &output)
{
    // History stores floats from input frame historyStart_ on, so frame n sits at (n −
    // historyStart_) × channels.
    history_.insert(history_.end(), frames, frames + frameCount * channels_);
    inputEnd_ += static_cast<int64_t>(frameCount);
    const size_t width = static_cast<size_t>(channels_);
    std::vector<double> sums(width);
    for (;;) {
        // Output frame k sits at input position k × in / out.
        const uint64_t numerator = nextOutput_ * inputRate_;
        // Worked example: at 80:441, output frame 10 has numerator 800, so whole = 1 and fraction
        // = 359/441.
        const int64_t whole = static_cast<int64_t>(numerator / outputRate_);
        const double fraction =
            static_cast<double>(numerator % outputRate_) / static_cast<double>(outputRate_);
        // An output frame is made only once input frame whole + halfLength has been taken, so
        // splitting the input differently cannot change the result.
        if (whole + halfLength_ >= inputEnd_)
            break;
        std::fill(sums.begin(), sums.end(), 0.0);
        const int64_t earliest = whole - halfLength_ + 1;
        // Frames before the stream's start are skipped, which weights them as zero.
        const int64_t first = std::max<int64_t>(earliest, 0);
        const float *taps = phases_.empty()
            ? nullptr
            : &phases_[(numerator % outputRate_) * static_cast<uint64_t>(2 * halfLength_)];
        for (int64_t n = first; n <= whole + halfLength_; ++n) {
            const double weight = taps != nullptr
                ? taps[n - earliest]
                : Tap(static_cast<double>(whole - n) + fraction);
            const float *frame = &history_[static_cast<size_t>(n - historyStart_) * width];
            for (size_t c = 0; c < width; ++c)
                sums[c] += weight * frame[c];
        }
        for (size_t c = 0; c < width; ++c)
            output.push_back(static_cast<int16_t>(std::clamp(std::lround(sums[c]), -32768L, 32767L)));
        ++nextOutput_;
    }
    // Keeps what the next output frame still needs.
    const int64_t needed = static_cast<int64_t>(nextOutput_ * inputRate_ / outputRate_)
        - halfLength_ + 1;
    if (needed > historyStart_) {
        // The drop is capped at the frames actually held, so erase never runs past the history's
        // end.
        const int64_t drop = std::min<int64_t>(needed - historyStart_, inputEnd_ - historyStart_);
        history_.erase(history_.begin(), history_.begin() + drop * channels_);
        historyStart_ += drop;
    }
}

uint64_t Resampler::OutputBound(uint64_t frameCount) const
{
    const uint64_t end = static_cast<uint64_t>(inputEnd_) + frameCount;
    // Output instants at positions below end, plus one. The filter delay is ignored, which keeps
    // this an upper bound; for example 1:2 with end 100 gives 201.
    const uint64_t reachable = end * outputRate_ / inputRate_ + 1;
    return reachable > nextOutput_ ? reachable - nextOutput_ : 0;
}

} // namespace voxtrel
