#pragma once

// Viterbi alignment of a training utterance to its syllable's six states, scored by the
// recogniser's own fixed-point Gaussians, so that re-estimated models fit the scorer.

#include <array>
#include <vector>

#include "voxtrel/dsp/speech/speech_features.h"
#include "voxtrel/dsp/speech/speech_model.h"

namespace speechmodels {

using SyllableChain = std::array<int, voxtrel::speech::kModelsPerSyllable>;

// The state (0..5) of each frame on the best left-to-right path from the first state to
// the last; an even split when the utterance has fewer frames than states.
std::vector<int> AlignToStates(const voxtrel::speech::SpeechModel &model,
                               const SyllableChain &chain,
                               const std::vector<voxtrel::speech::FeatureVector> &frames);

// Frames split evenly over the states.
std::vector<int> EvenStates(int frames);

} // namespace speechmodels
