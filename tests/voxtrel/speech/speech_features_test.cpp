// The recogniser's fixed-point features against the same steps in double precision, and
// its endpoints on espeak-ng words.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "tests/voxtrel/line_signals.h"
#include "tools/speech-models/model_writer.h"
#include "voxtrel/dsp/speech/speech_endpoints.h"
#include "voxtrel/dsp/speech/speech_features.h"

namespace {

using namespace voxtrel::speech;

const SpeechModel &Tables()
{
    // The model is built on the first call and then shared by every test in this file.
    static const SpeechModel model =
        *SpeechModel::Read(speechmodels::ModelBytes(speechmodels::NewModelFile()));
    return model;
}

// A Mandarin word from espeak-ng with 0.4 s of quiet noise on each side.
std::vector<int16_t> SpokenWord(const std::string &pinyin, size_t &wordStart, size_t &wordEnd)
{
    std::vector<int16_t> spoken = voxtrel::line_signals::Speech("cmn-latn-pinyin", pinyin);
    // Speech returns nothing when the synthesiser tools are missing; each caller then stops on its
    // ASSERT.
    if (spoken.empty())
        return {};
    int peak = 0;
    for (int16_t s : spoken)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // A sample counts as loud above one twentieth of the peak, about 26 dB below it.
    auto loud = [&](int16_t s) { return std::abs(static_cast<int>(s)) > peak / 20; };
    const size_t padding = 3200;
    wordStart = padding + static_cast<size_t>(std::find_if(spoken.begin(), spoken.end(), loud) - spoken.begin());
    // wordStart and wordEnd index the padded signal: the first loud sample and one past the last
    // loud sample.
    wordEnd = padding + spoken.size() - static_cast<size_t>(std::find_if(spoken.rbegin(), spoken.rend(), loud) - spoken.rbegin());
    std::vector<int16_t> signal(padding, 0);
    signal.insert(signal.end(), spoken.begin(), spoken.end());
    signal.insert(signal.end(), padding, 0);
    std::mt19937 random(7);
    // The fixed seed makes reruns identical. The noise also lands on the word, and each sample is
    // clamped before narrowing to int16.
    std::normal_distribution<double> noise(0.0, 4.0);
    for (int16_t &s : signal)
        s = static_cast<int16_t>(std::clamp(s + noise(random), -32768.0, 32767.0));
    return signal;
}

struct ReferenceFrame {
    double energy;
    double lowBand;
    std::array<double, kCepstrumCount> cepstra;
};

// The frame steps in double precision over the same filtered samples.
ReferenceFrame ReferenceAnalysis(const int16_t *samples, int16_t before)
{
    const SpeechModel &model = Tables();
    // The frame mean is removed before energy and pre-emphasis, as in the fixed-point path.
    double mean = 0;
    for (int n = 0; n < kFrameLength; ++n)
        mean += samples[n];
    mean /= kFrameLength;
    ReferenceFrame frame{};
    double energy = 0;
    std::vector<double> windowed(kFrameLength);
    // The sample before the frame, also with the mean removed, seeds the pre-emphasis, so the
    // first windowed value already uses a previous sample.
    double previous = before - mean;
    for (int n = 0; n < kFrameLength; ++n) {
        const double x = samples[n] - mean;
        energy += x * x;
        // The expression equals 0.5*(x - 0.9375*previous), scaled by the Q15 window.
        windowed[n] = (0.5 * x - 0.46875 * previous) * model.Window()[n] / 32768.0;
        previous = x;
    }
    // Energy is floored at 256 before the log, so near-silent frames all land on the same
    // constant. Each doubling adds 512.
    frame.energy = 512 * std::log2(std::max(energy / 256, 1.0)) + 5678;
    std::vector<double> power(kSpectrumBins);
    for (int k = 0; k < kSpectrumBins; ++k) {
        std::complex<double> sum = 0;
        for (int n = 0; n < kFrameLength; ++n)
            sum += windowed[n] * std::polar(1.0, -2 * std::numbers::pi * k * n / kFrameLength);
        power[k] = std::norm(sum);
    }
    // Values are in log units relative to 2^32. For example, 2^33 gives 512 and 2^31 gives -512.
    auto logUnits = [](double value) { return 512 * std::log2(value / std::pow(2.0, 32)); };
    double low = 0;
    // The low band is the power summed over bins 3 through 11.
    for (int k = 3; k <= 11; ++k)
        low += power[k];
    frame.lowBand = logUnits(low);
    std::array<double, kMelFilterCount> logMel{};
    for (int i = 0; i < kMelFilterCount; ++i) {
        const MelFilter filter = model.Filter(i);
        double sum = 0;
        for (size_t b = 0; b < filter.weights.size(); ++b)
            sum += filter.weights[b] / 32768.0 * power[filter.firstBin + b];
        logMel[i] = logUnits(sum);
    }
    for (int j = 0; j < kCepstrumCount; ++j) {
        double c = 0;
        for (int i = 0; i < kMelFilterCount; ++i)
            c += std::sqrt(2.0 / kMelFilterCount) * std::cos(std::numbers::pi * (j + 1) * (i + 0.5) / kMelFilterCount) * logMel[i];
        // The reference divides by 4 and then applies the Q11 lifter, so it matches the
        // fixed-point output scale.
        frame.cepstra[j] = c / 4 * model.Lifter()[j] / 2048.0;
    }
    return frame;
}

TEST(SpeechFeatures, PreFilterMatchesDoublePrecision)
{
    size_t start = 0;
    size_t end = 0;
    const std::vector<int16_t> word = SpokenWord("zhang1 san1", start, end);
    ASSERT_FALSE(word.empty()) << "espeak-ng and sox needed";
    const std::vector<int16_t> filtered = PreFilter(word);
    // These are the six state values of the cascaded recursive reference filter.
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    int worst = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        const double g = word[i] - 1.13261 * c - 0.352448 * e;
        const double h = 1.2397 * c + 0.6227 * (e + g) - 1.49215 * b - 0.687086 * f;
        const double m = 0.8069 * (f + h) + 1.5655 * b - 1.7289 * d - 0.915334 * a;
        // The output is truncated toward zero to match integer output, so the two may differ by at
        // most 1.
        const double y = std::trunc(0.9343 * (a + m) + 1.7757 * d);
        worst = std::max(worst, static_cast<int>(std::abs(y - filtered[i])));
        // Comma operands run left to right, so each old value is passed on before it is
        // overwritten; a takes d's old value before d takes m, for example.
        a = d, d = m, e = c, c = g, f = b, b = h;
    }
    EXPECT_LE(worst, 1);
}

TEST(SpeechFeatures, FrameAnalysisMatchesDoublePrecision)
{
    size_t start = 0;
    size_t end = 0;
    const std::vector<int16_t> word = SpokenWord("li3 xiao3 hong2", start, end);
    ASSERT_FALSE(word.empty()) << "espeak-ng and sox needed";
    const std::vector<int16_t> filtered = PreFilter(word);
    const std::vector<FrameAnalysis> frames = AnalyseFrames(filtered, Tables());
    // Only whole frames count: (samples - frame length) / step + 1, with no partial frame at the
    // end.
    ASSERT_EQ(frames.size(), (filtered.size() - kFrameLength) / kFrameStep + 1);
    int loudest = 0;
    for (const FrameAnalysis &frame : frames)
        loudest = std::max<int>(loudest, frame.energy);
    std::vector<double> energyErrors, lowErrors, cepstrumErrors;
    for (size_t t = 0; t < frames.size(); ++t) {
        const size_t at = t * kFrameStep;
        // Frame 0 has no earlier sample and uses its own first sample instead.
        const ReferenceFrame reference = ReferenceAnalysis(filtered.data() + at, at == 0 ? filtered[0] : filtered[at - 1]);
        // 512 units per doubling is about 3 dB, so 40*512/3 = 6826 units is about 40 dB below the
        // loudest frame.
        if (frames[t].energy < loudest - 40 * 512 / 3)
            continue;
        energyErrors.push_back(std::abs(reference.energy - frames[t].energy));
        lowErrors.push_back(std::abs(reference.lowBand - frames[t].lowBand));
        for (int j = 0; j < kCepstrumCount; ++j)
            cepstrumErrors.push_back(std::abs(reference.cepstra[j] - frames[t].cepstra[j]) * 2048 / Tables().Lifter()[j]);
    }
    // Tolerances in log units (512 a doubling of power), over the frames within 40 dB of
    // the loudest; cepstra before the lifter, in log2 Q7.
    auto quantile = [](std::vector<double> errors, double q) {
        std::sort(errors.begin(), errors.end());
        // The vector is taken by value, so sorting leaves the caller's errors alone. Index q*(n-1)
        // is truncated, so q = 1.0 is the largest error.
        return errors[static_cast<size_t>(q * (errors.size() - 1))];
    };
    // At least 41 compared frames are needed for the quantiles to mean anything.
    ASSERT_GT(energyErrors.size(), 40u);
    EXPECT_LE(quantile(energyErrors, 1.0), 2.0);
    EXPECT_LE(quantile(lowErrors, 0.95), 96.0);
    EXPECT_LE(quantile(lowErrors, 1.0), 192.0);
    EXPECT_LE(quantile(cepstrumErrors, 0.5), 8.0);
    EXPECT_LE(quantile(cepstrumErrors, 0.95), 64.0);
    EXPECT_LE(quantile(cepstrumErrors, 1.0), 384.0);
}

TEST(SpeechFeatures, LogScaleOfATone)
{
    // A full-scale 200 Hz tone: mean square 32767^2 / 2, low band near +1750.
    std::vector<int16_t> tone(4096);
    for (size_t n = 0; n < tone.size(); ++n)
        tone[n] = static_cast<int16_t>(32767 * std::sin(2 * std::numbers::pi * 200 * n / 8000.0));
    const auto frames = AnalyseFrames(tone, Tables());
    // The 4096 samples give 31 whole frames, and frame 10 lies well inside the tone.
    ASSERT_EQ(frames.size(), 31u);
    const double energy = 512 * std::log2(32767.0 * 32767.0 / 2) + 5678;
    // Eight units is about 0.05 dB.
    EXPECT_NEAR(frames[10].energy, energy, 8);
    EXPECT_NEAR(frames[10].lowBand, 1750, 50);
    EXPECT_NEAR(frames[10].zeroCrossings, 13, 1);
    EXPECT_EQ(Log2Q9(1), 0);
    // A zero input maps to 0, the same as 1, instead of minus infinity.
    EXPECT_EQ(Log2Q9(0), 0);
    // Q9 means 512 per unit of log2, so 2^20 gives 20*512 = 10240.
    EXPECT_EQ(Log2Q9(1 << 20), 20 * 512);
}

TEST(SpeechFeatures, DifferencesAndMeansMatchDoublePrecision)
{
    size_t start = 0;
    size_t end = 0;
    const std::vector<int16_t> word = SpokenWord("wang2 xiao3 hong2", start, end);
    ASSERT_FALSE(word.empty()) << "espeak-ng and sox needed";
    const auto frames = AnalyseFrames(PreFilter(word), Tables());
    const Endpoints endpoints = FindEndpoints(frames);
    const SpeechFeatures features = FrameFeatures(frames, endpoints.first, endpoints.last);
    // Widened by 5 frames on each side, narrowed by 3.
    ASSERT_EQ(features.firstFrame, endpoints.first - 2);
    ASSERT_EQ(features.frames.size(), static_cast<size_t>(endpoints.last - endpoints.first + 5));

    // The reference reads three frames beyond each end. Deltas need two neighbours, and the second
    // difference needs deltas one frame further out.
    const int from = features.firstFrame - 3;
    const int count = static_cast<int>(features.frames.size());
    std::vector<std::array<double, kCepstrumCount + 1>> statics(static_cast<size_t>(count + 6));
    std::array<double, kCepstrumCount + 1> means{};
    for (int t = 0; t < count + 6; ++t) {
        for (int j = 0; j < kCepstrumCount; ++j)
            statics[t][j] = frames[from + t].cepstra[j];
        statics[t][kCepstrumCount] = frames[from + t].energy;
        // Means are taken over the count output frames only, not over the three-frame margins.
        if (t >= 3 && t < count + 3) {
            for (int j = 0; j <= kCepstrumCount; ++j)
                means[j] += statics[t][j] / count;
        }
    }
    for (auto &values : statics) {
        for (int j = 0; j <= kCepstrumCount; ++j)
            values[j] -= means[j];
        // Energy is halved only after its mean is removed.
        values[kCepstrumCount] /= 2;
    }
    // Regression weights 2, 1, -1, -2, scaled by 0.375.
    auto delta = [&](int t, int j) {
        return 0.375 * (2 * statics[t + 2][j] + statics[t + 1][j] - statics[t - 1][j] - 2 * statics[t - 2][j]);
    };
    double worst = 0;
    for (int t = 0; t < count; ++t) {
        const FeatureVector &vector = features.frames[t];
        const int at = t + 3;
        for (int j = 0; j < kCepstrumCount; ++j) {
            worst = std::max(worst, std::abs(vector[j] - statics[at][j]));
            worst = std::max(worst, std::abs(vector[kCepstrumCount + j] - delta(at, j)));
        }
        // Slots 24, 25 and 26 hold energy, its delta, and the second difference built from deltas
        // one frame on each side.
        worst = std::max(worst, std::abs(vector[24] - statics[at][kCepstrumCount]));
        worst = std::max(worst, std::abs(vector[25] - delta(at, kCepstrumCount)));
        worst = std::max(worst, std::abs(vector[26] - 0.75 * (delta(at + 1, kCepstrumCount) - delta(at - 1, kCepstrumCount))));
    }
    // Integer means and shifts allow up to three units of drift.
    EXPECT_LE(worst, 3.0) << "integer means and shifts";
}

TEST(SpeechFeatures, FewerThanSixFramesGiveNone)
{
    // Five frames of constant input: AnalyseFrames gives five frames, yet ComputeFeatures gives no
    // feature frames.
    const std::vector<int16_t> short_(kFrameLength + 4 * kFrameStep, 1000);
    EXPECT_EQ(AnalyseFrames(short_, Tables()).size(), 5u);
    EXPECT_TRUE(ComputeFeatures(short_, Tables()).frames.empty());
    std::vector<int16_t> six(kFrameLength + 5 * kFrameStep);
    for (size_t n = 0; n < six.size(); ++n)
        six[n] = static_cast<int16_t>(n % 50 * 200);
    EXPECT_EQ(AnalyseFrames(six, Tables()).size(), 6u);
}

// The word's frames: those of the clean word within 30 dB of its loudest frame.
Endpoints WordFrames(const std::vector<int16_t> &clean)
{
    const auto frames = AnalyseFrames(PreFilter(clean), Tables());
    int loudest = 0;
    for (const FrameAnalysis &frame : frames)
        loudest = std::max<int>(loudest, frame.energy);
    Endpoints word{-1, -1};
    for (int t = 0; t < static_cast<int>(frames.size()); ++t) {
        // 10*512 units is ten doublings, about 30 dB below the loudest frame.
        if (frames[t].energy > loudest - 10 * 512) {
            // first is set once, while last moves to every frame above the level, so quiet gaps
            // inside the word stay inside it.
            word.first = word.first < 0 ? t : word.first;
            word.last = t;
        }
    }
    return word;
}

TEST(SpeechFeatures, EndpointsFindTheWordInSilenceAndInNoise)
{
    // An aspirated onset in noise (chen2) falls under the noise's zero crossings and is
    // not looked for there.
    const std::vector<std::pair<const char *, bool>> words = {
        {"zhang1 san1", true}, {"li3 si4", true}, {"wang2 xiao3 hong2", true},
        {"chen2 jian4 guo2", false}};
    for (const auto &[pinyin, inNoise] : words) {
        size_t start = 0;
        size_t end = 0;
        const std::vector<int16_t> clean = SpokenWord(pinyin, start, end);
        ASSERT_FALSE(clean.empty()) << "espeak-ng and sox needed";
        const Endpoints word = WordFrames(clean);
        for (const bool noisy : {false, true}) {
            if (noisy && !inNoise)
                continue;
            SCOPED_TRACE(std::string(pinyin) + (noisy ? " in 20 dB noise" : " in silence"));
            std::vector<int16_t> signal = clean;
            if (noisy) {
                double power = 0;
                // Power is measured over the loud span only. The noise deviation is the word's RMS
                // over 10, which puts the noise 20 dB below the word.
                for (size_t i = start; i < end; ++i)
                    power += double(clean[i]) * clean[i];
                std::mt19937 random(3);
                std::normal_distribution<double> noise(0.0, std::sqrt(power / double(end - start)) / 10);
                for (int16_t &s : signal)
                    s = static_cast<int16_t>(std::clamp(s + noise(random), -32768.0, 32767.0));
            }
            const Endpoints found = FindEndpoints(AnalyseFrames(PreFilter(signal), Tables()));
            // The found endpoints may differ from the clean word's frames by two frames.
            EXPECT_NEAR(found.first, word.first, 2);
            EXPECT_NEAR(found.last, word.last, 2);
        }
    }
}

TEST(SpeechFeatures, ShortSegmentsFallBackToTheMiddle)
{
    // A click of three frames in silence: too short for a segment.
    std::vector<int16_t> signal(30 * kFrameStep + kFrameLength, 0);
    // A square wave of amplitude 12000 and period 40 samples, lasting three frame steps from frame
    // 15.
    for (int n = 0; n < 3 * kFrameStep; ++n)
        signal[15 * kFrameStep + n] = static_cast<int16_t>(n % 40 < 20 ? 12000 : -12000);
    const auto frames = AnalyseFrames(signal, Tables());
    const Endpoints endpoints = FindEndpoints(frames);
    // The fallback drops four frames at the start and four at the end.
    EXPECT_EQ(endpoints.first, 4);
    EXPECT_EQ(endpoints.last, static_cast<int>(frames.size()) - 5);
}

} // namespace
