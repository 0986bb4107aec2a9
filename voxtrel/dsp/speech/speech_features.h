#pragma once

// The recogniser's features in fixed point (units in model_layout.h): the pre-filter,
// the analysis of frames of 256 samples every 128, and the 27 features of the frames
// between the endpoints.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "voxtrel/dsp/speech/model_layout.h"
#include "voxtrel/dsp/speech/speech_model.h"

namespace voxtrel::speech {

inline constexpr int kMaxFrames = 192;
inline constexpr int kMinimumFrames = 6;

struct FrameAnalysis {
    int16_t energy = 0;
    int16_t zeroCrossings = 0;
    int16_t lowBand = 0;
    std::array<int16_t, kCepstrumCount> cepstra{};
};

using FeatureVector = std::array<int16_t, kFeatureCount>;

struct SpeechFeatures {
    // Index of the first feature frame among the analysed frames.
    int firstFrame = 0;
    std::vector<FeatureVector> frames;
};

// 512 x log2(value) for value >= 1, 0 below.
int32_t Log2Q9(int32_t value);

// The fixed sixth-order recursive filter, from a zero state.
std::vector<int16_t> PreFilter(std::span<const int16_t> samples);

// Frames of filtered samples, at most 192.
std::vector<FrameAnalysis> AnalyseFrames(std::span<const int16_t> filtered,
                                         const SpeechModel &model);

// The 27 features of frames first..last (widened for the differences), with the
// utterance means removed; empty when no frame is left.
SpeechFeatures FrameFeatures(const std::vector<FrameAnalysis> &frames, int first, int last);

// Captured samples to features between the endpoints; empty under 6 frames.
SpeechFeatures ComputeFeatures(std::span<const int16_t> capture, const SpeechModel &model);

} // namespace voxtrel::speech
