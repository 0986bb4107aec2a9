/*
 * Fills the model-by-frame log-likelihood table that every entry's lattice reads. Each model's
 * three components are scored for every frame with saturating G.729 operators. The three results
 * are merged by LogAdd into one value per cell.
 */
#include "voxtrel/dsp/speech/frame_scores.h"

#include "voxtrel/codecs/g729/basic_operators.h"
#include "voxtrel/dsp/speech/log_add.h"
#include "voxtrel/dsp/speech/model_layout.h"

namespace voxtrel::speech {

using namespace voxtrel::g729;

int32_t ComponentLogLikelihood(const GaussianComponent &component, const int16_t *frame)
{
    const int16_t *means = component.means.data();
    const int16_t *weights = component.weights.data();
    Word32 accumulator = 0;
    for (int k = 0; k < kFeatureCount; ++k) {
        const Word16 difference = sub(frame[k], means[k]);
        // Each term is 2 d (d W >> 15). L_add saturates, so a far-off frame caps the sum instead
        // of wrapping.
        accumulator = L_add(accumulator, L_mult(mult(difference, weights[k]), difference));
    }
    return static_cast<int32_t>(component.constant) - (accumulator >> 5);
}

FrameScoreTable ComputeFrameScores(const SpeechModel &model, std::span<const FeatureVector> frames)
{
    // The table keeps at most kMaxScoredFrames frames, so the loops run over table.Frames() rather
    // than frames.size().
    FrameScoreTable table(kModelCount, static_cast<int>(frames.size()));
    for (int m = 0; m < kModelCount; ++m) {
        // A model's components are fetched once and reused for all of its frames.
        const GaussianComponent components[kComponentCount] = {
            model.Component(m, 0), model.Component(m, 1), model.Component(m, 2)};
        for (int frame = 0; frame < table.Frames(); ++frame) {
            const int16_t *values = frames[static_cast<size_t>(frame)].data();
            int32_t score = ComponentLogLikelihood(components[0], values);
            for (int c = 1; c < kComponentCount; ++c)
                score = LogAdd(score, ComponentLogLikelihood(components[c], values));
            table.Set(m, frame, score);
        }
    }
    return table;
}

} // namespace voxtrel::speech
