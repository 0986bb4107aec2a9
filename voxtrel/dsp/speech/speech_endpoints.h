#pragma once

// The start and end frames of the word among the analysed frames, from the noise floor
// of the first two and last two frames (thresholds in log units, model_layout.h).

#include <vector>

#include "voxtrel/dsp/speech/speech_features.h"

namespace voxtrel::speech {

struct Endpoints {
    int first = 0;
    int last = 0;
};

// Needs at least 6 frames.
Endpoints FindEndpoints(const std::vector<FrameAnalysis> &frames);

} // namespace voxtrel::speech
