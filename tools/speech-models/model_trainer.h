#pragma once

// Gathers feature frames per acoustic model and fits each model's three diagonal
// Gaussian components.

#include <vector>

#include "tools/speech-models/model_writer.h"
#include "voxtrel/dsp/speech/speech_features.h"

namespace speechmodels {

class ModelTrainer {
public:
    void Add(int model, const voxtrel::speech::FeatureVector &frame);
    // Every model's components into the file; a model without frames gets the fit of
    // all frames.
    void Write(ModelWords &words) const;
    size_t FrameCount() const;

private:
    std::vector<std::vector<voxtrel::speech::FeatureVector>> m_frames =
        std::vector<std::vector<voxtrel::speech::FeatureVector>>(voxtrel::speech::kModelCount);
};

} // namespace speechmodels
