#pragma once

#include <cstdint>

#include "voxtrel/dsp/speech/name_lattice.h"
#include "voxtrel/dsp/speech/speech_features.h"
#include "voxtrel/dsp/speech/speech_model.h"

namespace voxtrel::speech {

// The log-likelihood of every frame under every model of a checked model file, computed
// once and shared by all entries: each of a model's three diagonal Gaussians in fixed
// point, joined by the log-add.
FrameScoreTable ComputeFrameScores(const SpeechModel &model, std::span<const FeatureVector> frames);

// One component's log-likelihood of one frame of kFeatureCount features.
int32_t ComponentLogLikelihood(const GaussianComponent &component, const int16_t *frame);

} // namespace voxtrel::speech
