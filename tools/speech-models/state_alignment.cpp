/*
 * Assigns each training frame to a state of the syllable's model chain. AlignToStates scores every
 * frame against every state's mixture, using the recogniser's ComponentLogLikelihood summed over
 * components with LogAdd. It then finds the best path by Viterbi in which each frame stays in its
 * state or advances one, starting in state 0 and ending in the last state. Utterances too short
 * for that path fall back to EvenStates.
 */
#include "tools/speech-models/state_alignment.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "voxtrel/dsp/speech/frame_scores.h"
#include "voxtrel/dsp/speech/log_add.h"

namespace speechmodels {

using namespace voxtrel::speech;

std::vector<int> EvenStates(int frames)
{
    std::vector<int> states(static_cast<size_t>(std::max(frames, 0)));
    for (int frame = 0; frame < frames; ++frame)
        states[static_cast<size_t>(frame)] = frame * kModelsPerSyllable / frames;
    return states;
}

std::vector<int> AlignToStates(const SpeechModel &model, const SyllableChain &chain,
                               const std::vector<FeatureVector> &features)
{
    const int frames = static_cast<int>(features.size());
    // A path advancing at most one state per frame needs at least one frame per state.
    if (frames < kModelsPerSyllable)
        return EvenStates(frames);
    constexpr int kStates = kModelsPerSyllable;
    // Scores are indexed frame * kStates + state.
    std::vector<int64_t> emission(static_cast<size_t>(frames * kStates));
    for (int state = 0; state < kStates; ++state) {
        GaussianComponent components[kComponentCount];
        for (int c = 0; c < kComponentCount; ++c)
            components[c] = model.Component(chain[static_cast<size_t>(state)], c);
        for (int frame = 0; frame < frames; ++frame) {
            const int16_t *values = features[static_cast<size_t>(frame)].data();
            int32_t score = ComponentLogLikelihood(components[0], values);
            for (int c = 1; c < kComponentCount; ++c)
                score = LogAdd(score, ComponentLogLikelihood(components[c], values));
            emission[static_cast<size_t>(frame * kStates + state)] = score;
        }
    }
    // Marks unreachable cells; a quarter of the minimum leaves room to add scores without
    // overflowing.
    constexpr int64_t kNone = INT64_MIN / 4;
    std::vector<int64_t> best(static_cast<size_t>(frames * kStates), kNone);
    std::vector<uint8_t> moved(static_cast<size_t>(frames * kStates), 0);
    // Only state 0 is reachable at frame 0.
    best[0] = emission[0];
    for (int frame = 1; frame < frames; ++frame) {
        for (int state = 0; state < kStates; ++state) {
            const size_t here = static_cast<size_t>(frame * kStates + state);
            const int64_t stay = best[here - kStates];
            const int64_t move = state > 0 ? best[here - kStates - 1] : kNone;
            if (stay == kNone && move == kNone)
                continue;
            // On a tie the path stays, since only a strictly better move sets moved.
            moved[here] = move > stay;
            best[here] = std::max(stay, move) + emission[here];
        }
    }
    std::vector<int> states(static_cast<size_t>(frames));
    // The backtrace starts from the last state; with at least kStates frames it is reachable.
    int state = kStates - 1;
    for (int frame = frames - 1; frame >= 0; --frame) {
        states[static_cast<size_t>(frame)] = state;
        if (frame > 0 && moved[static_cast<size_t>(frame * kStates + state)])
            --state;
    }
    return states;
}

} // namespace speechmodels
