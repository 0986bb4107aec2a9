#pragma once

// Call-progress signals for the tone detector's tests and benchmark, and a feeder that hands
// them to the detector in line blocks like the DSP channel does.

#include "tests/voxtrel/line_signals.h"
#include "voxtrel/dsp/tone_detector.h"

#include <vector>

namespace voxtrel::tone_signals {

using namespace voxtrel::line_signals;

inline constexpr int BusyOnMs = 350;
inline constexpr int BusyOffMs = 350;
inline constexpr int RingbackOnMs = 1000;
inline constexpr int RingbackOffMs = 4000;
inline constexpr int ToneHz = 450;

// Samples of a 450 Hz cadence at a level, with white noise at the given signal-to-noise
// ratio (none when snrDb is 0).
inline std::vector<int16_t> Cadence(int levelDbm0, int snrDb, int onMs, int offMs, int samples,
                                    int seed = 1)
{
    std::vector<int16_t> signal = SpandspTone(ToneHz, 0, levelDbm0, onMs, offMs, samples);
    if (snrDb != 0)
        AddNoise(signal, levelDbm0 - snrDb, seed);
    return signal;
}

// What the detector gave for one line block, with its steady-tone state after the block.
struct BlockOutcome
{
    ToneBlockResults results;
    bool steady = false;
};

// Every full block of the line floats, with busy and ringback reporting armed.
inline std::vector<BlockOutcome> FeedBlocks(ToneDetector &detector,
                                            const std::vector<float> &floats)
{
    std::vector<BlockOutcome> outcomes;
    for (size_t start = 0; start + LineBlock <= floats.size(); start += LineBlock) {
        BlockOutcome outcome;
        outcome.results = detector.ProcessBlock(floats.data() + start, LineBlock, false, true,
                                                true);
        outcome.steady = detector.IsSteadyTone();
        outcomes.push_back(outcome);
    }
    return outcomes;
}

// Index of the first block with the given result, or -1.
inline int FirstResult(const std::vector<BlockOutcome> &outcomes, int result)
{
    for (size_t index = 0; index < outcomes.size(); ++index) {
        if (outcomes[index].results.result == result)
            return static_cast<int>(index);
    }
    return -1;
}

inline int CountResults(const std::vector<BlockOutcome> &outcomes, int result)
{
    int count = 0;
    for (const BlockOutcome &outcome : outcomes)
        count += outcome.results.result == result ? 1 : 0;
    return count;
}

// The block that holds the given sample.
inline int BlockOfSample(int sample)
{
    return sample / LineBlock;
}

} // namespace voxtrel::tone_signals
