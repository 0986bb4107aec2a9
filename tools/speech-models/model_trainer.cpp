/*
 * Collects feature frames under a model index and, on Write, fits each model's diagonal Gaussian
 * mixture with a short k-means, then stores it as fixed-point words. Fit seeds the clusters from
 * equal bands of frames sorted on one feature, re-estimates them with Moments and returns a single
 * pooled Gaussian repeated when the data are too few or a cluster empties. WriteModel turns each
 * component into a log constant, rounded means and precision weights. Add calls must precede
 * Write, which reads only the gathered frames and fits models that received none from every frame
 * together.
 */
#include "tools/speech-models/model_trainer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace speechmodels {

namespace {

using namespace voxtrel::speech;

constexpr int kRounds = 6;
// Lower bound on any variance, which also caps the stored weight: 2^24 / 512 = 32768, just past
// the int16 limit, so the floor lands on the 32767 clamp.
constexpr double kVarianceFloor = 512.0;
constexpr double kWeightScale = 16777216.0; // 2^24
// The log constant is stored in sixty-fourths of a natural-log unit.
constexpr double kLogUnit = 64.0;

using Vector = std::array<double, kFeatureCount>;

struct Component {
    double weight = 0;
    Vector mean{};
    Vector variance{};
};

// Mean and population variance (divided by n, not n - 1) per dimension over the given frames. The
// weight is their share of total, so clusters that partition total frames have weights summing to
// 1. Empty input returns an all-zero component whose variance is not floored.
Component Moments(const std::vector<const FeatureVector *> &frames, size_t total)
{
    Component component;
    if (frames.empty())
        return component;
    for (const FeatureVector *frame : frames) {
        for (int k = 0; k < kFeatureCount; ++k)
            component.mean[k] += (*frame)[k];
    }
    for (double &value : component.mean)
        value /= static_cast<double>(frames.size());
    for (const FeatureVector *frame : frames) {
        for (int k = 0; k < kFeatureCount; ++k) {
            const double d = (*frame)[k] - component.mean[k];
            component.variance[k] += d * d;
        }
    }
    for (double &value : component.variance)
        value = std::max(kVarianceFloor, value / static_cast<double>(frames.size()));
    component.weight = static_cast<double>(frames.size()) / static_cast<double>(total);
    return component;
}

// k-means on variance-scaled distances, started from the energy tertiles.
std::array<Component, kComponentCount> Fit(const std::vector<FeatureVector> &frames)
{
    const size_t total = frames.size();
    std::vector<const FeatureVector *> all;
    for (const FeatureVector &frame : frames)
        all.push_back(&frame);
    // The pooled fit serves twice: as the fallback for every component and, through its variance,
    // as the scale of the assignment distance.
    const Component pooled = Moments(all, total);
    std::array<Component, kComponentCount> uniform;
    uniform.fill(pooled);
    for (Component &component : uniform)
        component.weight = 1.0 / kComponentCount;
    // Fewer than three frames per component on average is not clustered at all.
    if (total < static_cast<size_t>(3 * kComponentCount))
        return uniform;
    std::array<Component, kComponentCount> components = uniform;
    // Sorting reorders only the pointers. From here on, index i in assignment refers to the sorted
    // order, not the input order.
    std::sort(all.begin(), all.end(), [](const FeatureVector *a, const FeatureVector *b) {
        return (*a)[2 * kCepstrumCount] < (*b)[2 * kCepstrumCount];
    });
    std::vector<int> assignment(total);
    // Equal bands in sorted order, e.g. total 10 and 3 components: 0*3/10..3*3/10 give 0 for i
    // 0-3, 1 for i 4-6 and 2 for i 7-9.
    for (size_t i = 0; i < total; ++i)
        assignment[i] = static_cast<int>(i * kComponentCount / total);
    // kRounds + 1 estimation passes but only kRounds reassignments; the last pass re-estimates
    // without reassigning, so the returned components match the final assignment.
    for (int round = 0; round <= kRounds; ++round) {
        std::array<std::vector<const FeatureVector *>, kComponentCount> members;
        for (size_t i = 0; i < total; ++i)
            members[assignment[i]].push_back(all[i]);
        for (int c = 0; c < kComponentCount; ++c) {
            // One cluster with fewer than two frames, in any round, discards the whole fit for the
            // uniform one.
            if (members[c].size() < 2)
                return uniform;
            components[c] = Moments(members[c], total);
        }
        if (round == kRounds)
            break;
        for (size_t i = 0; i < total; ++i) {
            double best = 0;
            for (int c = 0; c < kComponentCount; ++c) {
                double distance = 0;
                for (int k = 0; k < kFeatureCount; ++k) {
                    const double d = (*all[i])[k] - components[c].mean[k];
                    // Scaled by the pooled variance, not the component's own, so every component
                    // is compared in the same normalised space.
                    distance += d * d / pooled.variance[k];
                }
                // c == 0 seeds best; the strict less-than gives ties to the lower component.
                if (c == 0 || distance < best) {
                    best = distance;
                    assignment[i] = c;
                }
            }
        }
    }
    return components;
}

int16_t Clamp16(double value)
{
    // Rounds to nearest, then saturates to the int16 range.
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

void WriteModel(ModelWords &words, int model, const std::array<Component, kComponentCount> &fit)
{
    for (int c = 0; c < kComponentCount; ++c) {
        const Component &component = fit[c];
        // log(weight) minus half the log of each dimension's 2*pi*variance, i.e. the log of the
        // weight times the Gaussian's normalising factor. The 1e-6 floor keeps a zero weight out
        // of log.
        double constant = std::log(std::max(component.weight, 1e-6));
        for (int k = 0; k < kFeatureCount; ++k)
            constant -= 0.5 * std::log(2 * std::numbers::pi * component.variance[k]);
        words[ModelWord(model, c, 0)] = Clamp16(kLogUnit * constant);
        for (int k = 0; k < kFeatureCount; ++k) {
            words[ModelWord(model, c, 1 + k)] = Clamp16(component.mean[k]);
            // A precision scaled by 2^24 and kept within 1..32767: variance 2^24 or more gives 1,
            // and variance 512 gives 32768, which is clamped.
            const double weight = std::clamp(kWeightScale / component.variance[k], 1.0, 32767.0);
            words[ModelWord(model, c, 1 + kFeatureCount + k)] = Clamp16(weight);
        }
    }
}

} // namespace

void ModelTrainer::Add(int model, const FeatureVector &frame)
{
    // model must lie in 0..kModelCount-1; operator[] does not check it.
    m_frames[static_cast<size_t>(model)].push_back(frame);
}

size_t ModelTrainer::FrameCount() const
{
    size_t count = 0;
    for (const auto &frames : m_frames)
        count += frames.size();
    return count;
}

void ModelTrainer::Write(ModelWords &words) const
{
    std::vector<FeatureVector> everything;
    for (const auto &frames : m_frames)
        everything.insert(everything.end(), frames.begin(), frames.end());
    // The all-frames fit is computed once and reused for every model with no frames.
    const auto pooled = Fit(everything);
    for (int model = 0; model < kModelCount; ++model) {
        const auto &frames = m_frames[static_cast<size_t>(model)];
        WriteModel(words, model, frames.empty() ? pooled : Fit(frames));
    }
}

} // namespace speechmodels
