#include "voxtrel/dsp/speech/speech_endpoints.h"

#include <algorithm>

namespace voxtrel::speech {

namespace {

constexpr int32_t kSpeechAbove = 2688;
constexpr int32_t kLoudAbove = 2048;
constexpr int32_t kWidenAbove = 768;
constexpr int kSpeechZeroCrossings = 69;
constexpr int kWidenZeroCrossings = 100;
constexpr int32_t kSpeechLowBand = -8191;
constexpr int32_t kWidenLowBand = -9216;
constexpr int32_t kStopLowBand = -10240;
constexpr int kStartRun = 4;
constexpr int kLoudStartRun = 5;
constexpr int kEndRun = 3;
constexpr int kBelowFloorFrames = 3;
constexpr int kShortSegment = 4;
constexpr int kFallbackMargin = 4;

struct Rules {
    const std::vector<FrameAnalysis> &frames;
    int32_t floor;

    bool Speech(int t) const
    {
        const FrameAnalysis &f = frames[static_cast<size_t>(t)];
        return f.energy > floor + kSpeechAbove && f.zeroCrossings <= kSpeechZeroCrossings
            && f.lowBand >= kSpeechLowBand;
    }
    bool Loud(int t) const { return frames[static_cast<size_t>(t)].energy > floor + kLoudAbove; }
    bool Widens(int t) const
    {
        const FrameAnalysis &f = frames[static_cast<size_t>(t)];
        return f.energy > floor + kWidenAbove && f.lowBand > kWidenLowBand
            && f.zeroCrossings < kWidenZeroCrossings;
    }
    bool BelowFloor(int t) const { return frames[static_cast<size_t>(t)].energy < floor; }
    bool Stops(int t) const { return frames[static_cast<size_t>(t)].lowBand < kStopLowBand; }
};

// First frame of the first run of `length` frames that pass, scanning in `step`
// direction from `from`; -1 when there is none. Returns the run's first frame in scan
// order.
template <typename Test>
int FindRun(int from, int step, int count, int length, Test passes)
{
    int run = 0;
    for (int t = from; t >= 0 && t < count; t += step) {
        run = passes(t) ? run + 1 : 0;
        if (run == length)
            return t - step * (length - 1);
    }
    return -1;
}

// Moves an endpoint outwards to the farthest frame that still sounds like the word; the
// scan passes over frames that do not, until the third frame below the floor or a frame
// without low band.
int Widen(const Rules &rules, int endpoint, int step, int count)
{
    int belowFloor = 0;
    for (int t = endpoint + step; t >= 0 && t < count; t += step) {
        if (rules.Stops(t))
            break;
        if (rules.Widens(t))
            endpoint = t;
        else if (rules.BelowFloor(t) && ++belowFloor >= kBelowFloorFrames)
            break;
    }
    return endpoint;
}

} // namespace

Endpoints FindEndpoints(const std::vector<FrameAnalysis> &frames)
{
    const int count = static_cast<int>(frames.size());
    const int32_t head = (frames[0].energy + frames[1].energy) / 2;
    const int32_t tail = (frames[count - 2].energy + frames[count - 1].energy) / 2;
    const Rules rules{frames, std::min(head, tail)};
    auto speech = [&](int t) { return rules.Speech(t); };
    auto loud = [&](int t) { return rules.Loud(t); };

    int first = FindRun(0, 1, count, kStartRun, speech);
    if (first < 0)
        first = FindRun(0, 1, count, kLoudStartRun, loud);
    int last = FindRun(count - 1, -1, count, kEndRun, speech);
    if (last < 0)
        last = FindRun(count - 1, -1, count, kEndRun, loud);
    if (first >= 0 && last >= 0 && last - first + 1 > kShortSegment) {
        first = Widen(rules, first, -1, count);
        last = Widen(rules, last, 1, count);
        return {first, last};
    }
    return {kFallbackMargin, std::max(kFallbackMargin, count - 1 - kFallbackMargin)};
}

} // namespace voxtrel::speech
