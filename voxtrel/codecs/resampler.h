#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voxtrel {

// Band-limited rate change of interleaved 16-bit frames by a Kaiser-windowed sinc, for any
// two rates. Streaming: frames given in pieces give the same output as given whole; the
// output runs behind the input by the filter's half length.
class Resampler
{
public:
    Resampler(uint32_t inputRate, uint32_t outputRate, int channels);

    // Takes frameCount frames and appends every output frame that they complete.
    void Process(const int16_t *frames, size_t frameCount, std::vector<int16_t> &output);
    // At most this many output frames come from the next frameCount input frames.
    uint64_t OutputBound(uint64_t frameCount) const;

private:
    void BuildKernel();
    void BuildPhases();
    double Tap(double distance) const;

    uint64_t inputRate_;
    uint64_t outputRate_;
    int channels_;
    double cutoff_;         // of the input's Nyquist frequency
    int64_t halfLength_;    // input frames on each side of an output instant
    std::vector<float> kernel_; // by distance in zero crossings
    // With few distinct output instants between two input frames, the taps of each, from
    // the earliest input frame on; empty otherwise.
    std::vector<float> phases_;
    std::vector<float> history_; // interleaved, from input frame historyStart_
    int64_t historyStart_ = 0;
    int64_t inputEnd_ = 0;       // input frames taken so far
    uint64_t nextOutput_ = 0;    // index of the next output frame
};

} // namespace voxtrel
