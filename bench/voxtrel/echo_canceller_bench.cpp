// Echo cancelling figures: our canceller and spandsp's echo_can (512 taps, adaptation only) on
// the same signals in one run. ERLE is the recorded signal's power over the output's, in dB,
// over the windows named in the counters; ours before the level rules (the filter's error) and
// after them, on linear samples and through A-law. Speed in multiples of real time.

#include "tests/voxtrel/line_signals.h"
#include "voxtrel/dsp/echo_canceller.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace voxtrel;
using namespace voxtrel::line_signals;

namespace {

constexpr int Block = 80;

// A hybrid's echo path: 32 ms of delay, a short dispersion of about 0 dB, then the loss.
std::vector<int16_t> ThroughEchoPath(const std::vector<int16_t> &played, double lossDb)
{
    static const double taps[] = {0.1, 0.6, 0.55, -0.3, -0.25, 0.15, 0.1, -0.05};
    const double gain = std::pow(10.0, -lossDb / 20.0);
    std::vector<int16_t> echo(played.size(), 0);
    for (size_t i = 0; i < played.size(); ++i) {
        double sum = 0.0;
        for (size_t tap = 0; tap < std::size(taps); ++tap) {
            const size_t delay = 256 + tap;
            if (i >= delay)
                sum += taps[tap] * played[i - delay];
        }
        echo[i] = static_cast<int16_t>(std::clamp(std::lround(gain * sum), -32768L, 32767L));
    }
    return echo;
}

std::vector<int16_t> Mixed(const std::vector<int16_t> &a, const std::vector<int16_t> &b)
{
    std::vector<int16_t> sum(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        sum[i] = static_cast<int16_t>(std::clamp(a[i] + (i < b.size() ? b[i] : 0), -32768, 32767));
    return sum;
}

std::vector<int16_t> AlawRoundTrip(const std::vector<int16_t> &signal)
{
    std::vector<int16_t> out(signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        out[i] = AlawToLinear(LinearToAlaw(signal[i]));
    return out;
}

struct Outputs {
    std::vector<int16_t> before;
    std::vector<int16_t> after;
};

// Our canceller in blocks of 80, the reference fed just before each block; the filter's error
// (before the level rules) from a twin filter that sees the same samples.
Outputs RunOurs(const std::vector<int16_t> &far, const std::vector<int16_t> &recorded, bool alaw)
{
    auto filter = std::make_unique<EchoFilter>();
    auto twin = std::make_unique<EchoFilter>();
    EchoCanceller canceller(*filter);
    canceller.SetEchoCancel(1);
    Outputs outputs{recorded, recorded};
    std::vector<uint8_t> farAlaw(far.size());
    for (size_t i = 0; i < far.size(); ++i)
        farAlaw[i] = LinearToAlaw(far[i]);
    const std::vector<int16_t> reference = alaw ? AlawRoundTrip(far) : far;
    for (size_t start = 0; start + Block <= far.size(); start += Block) {
        if (alaw)
            canceller.FeedEchoReference(farAlaw.data() + start, Block);
        else
            canceller.FeedLinearReference(far.data() + start, Block);
        int peakA = 0;
        int peakB = 0;
        for (int i = 0; i < Block; ++i) {
            const int level = std::abs(static_cast<int>(reference[start + static_cast<size_t>(i)]));
            (i < Block / 2 ? peakA : peakB) = std::max(i < Block / 2 ? peakA : peakB, level);
        }
        const bool filtering = peakA >= EchoCanceller::kQuietReference
            || peakB >= EchoCanceller::kQuietReference;
        for (int i = 0; i < Block; ++i) {
            const size_t at = start + static_cast<size_t>(i);
            twin->Push(reference[at]);
            if (filtering)
                outputs.before[at] = static_cast<int16_t>(ClampedError(twin->Adapt(recorded[at])));
        }
        canceller.CancelEcho(outputs.after.data() + start, Block);
    }
    return outputs;
}

std::vector<int16_t> RunSpandsp(const std::vector<int16_t> &far,
                                const std::vector<int16_t> &recorded)
{
    echo_can_state_t *canceller = echo_can_init(512, ECHO_CAN_USE_ADAPTION);
    std::vector<int16_t> out(recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i)
        out[i] = echo_can_update(canceller, far[i], recorded[i]);
    echo_can_free(canceller);
    return out;
}

double Erle(const std::vector<int16_t> &recorded, const std::vector<int16_t> &out, double from,
            double to)
{
    const auto first = static_cast<size_t>(from * SampleRate);
    const auto last = std::min(out.size(), static_cast<size_t>(to * SampleRate));
    double in = 1e-3;
    double left = 1e-3;
    for (size_t i = first; i < last; ++i) {
        in += double(recorded[i]) * recorded[i];
        left += double(out[i]) * out[i];
    }
    return 10.0 * std::log10(in / left);
}

// The same far-end signal and near-end sound two ways: linear throughout, and as the box has
// them (the played signal and the recording through A-law).
struct Scene {
    std::vector<int16_t> far;
    std::vector<int16_t> recorded;
    std::vector<int16_t> farAlaw;
    std::vector<int16_t> recordedAlaw;
};

Scene MakeScene(const std::vector<int16_t> &far, const std::vector<int16_t> &near, double lossDb)
{
    Scene scene;
    scene.far = far;
    scene.recorded = Mixed(ThroughEchoPath(far, lossDb), near);
    scene.farAlaw = AlawRoundTrip(far);
    scene.recordedAlaw = AlawRoundTrip(Mixed(ThroughEchoPath(scene.farAlaw, lossDb), near));
    return scene;
}

// Counters of ERLE over the windows for ours (before and after, linear and A-law) and spandsp.
void ReportErle(benchmark::State &state, const Scene &scene,
                const std::vector<std::pair<double, double>> &windows)
{
    const Outputs linear = RunOurs(scene.far, scene.recorded, false);
    const Outputs alaw = RunOurs(scene.farAlaw, scene.recordedAlaw, true);
    const std::vector<int16_t> theirs = RunSpandsp(scene.far, scene.recorded);
    const std::vector<int16_t> theirsAlaw = RunSpandsp(scene.farAlaw, scene.recordedAlaw);
    for (const auto &[from, to] : windows) {
        char window[32];
        std::snprintf(window, sizeof(window), "%g-%gs", from, to);
        const std::string name = window;
        state.counters["ours_filter_" + name] = Erle(scene.recorded, linear.before, from, to);
        state.counters["ours_" + name] = Erle(scene.recorded, linear.after, from, to);
        state.counters["ours_alaw_filter_" + name] =
            Erle(scene.recordedAlaw, alaw.before, from, to);
        state.counters["ours_alaw_" + name] = Erle(scene.recordedAlaw, alaw.after, from, to);
        state.counters["spandsp_" + name] = Erle(scene.recorded, theirs, from, to);
        state.counters["spandsp_alaw_" + name] = Erle(scene.recordedAlaw, theirsAlaw, from, to);
    }
}

std::vector<int16_t> WhiteNoise(double dbm0, int seconds, int seed)
{
    std::vector<int16_t> noise = Silence(seconds * SampleRate);
    AddNoise(noise, dbm0, seed);
    return noise;
}

// White noise at -10 dBm0 through the 32 ms path at 6 dB loss; near-end noise at -40 dBm0 when
// asked.
void WhiteNoiseEcho(benchmark::State &state)
{
    const bool nearNoise = state.range(0) != 0;
    const auto far = WhiteNoise(-10.0, 10, 101);
    const auto near = nearNoise ? WhiteNoise(-40.0, 10, 202) : Silence(10 * SampleRate);
    const Scene scene = MakeScene(far, near, 6.0);
    for (auto _ : state)
        ReportErle(state, scene, {{0.4, 0.5}, {1.5, 2.0}, {9.5, 10.0}});
}

// A minute of espeak-ng speech (made once and kept in the temp folder).
const std::vector<int16_t> &MinuteOfSpeech(int voiceSet)
{
    static const std::vector<int16_t> first = SpeechOfLength(
        {EnglishVoice("en"), MandarinVoice("cmn-latn-pinyin")}, 60, "voxtrel-bench-echo-far");
    static const std::vector<int16_t> second = SpeechOfLength(
        {EnglishVoice("en+f3"), EnglishVoice("de")}, 60, "voxtrel-bench-echo-near");
    return voiceSet == 0 ? first : second;
}

std::vector<int16_t> Scaled(std::vector<int16_t> signal, double db)
{
    const double gain = std::pow(10.0, db / 20.0);
    for (int16_t &sample : signal)
        sample = static_cast<int16_t>(std::clamp(std::lround(sample * gain), -32768L, 32767L));
    return signal;
}

void SpeechEcho(benchmark::State &state)
{
    auto far = MinuteOfSpeech(0);
    if (far.size() < 60u * SampleRate) {
        state.SkipWithError("espeak-ng or sox missing");
        return;
    }
    far.resize(60 * SampleRate);
    const Scene scene =
        MakeScene(far, Silence(60 * SampleRate), static_cast<double>(state.range(0)));
    for (auto _ : state)
        ReportErle(state, scene, {{2.0, 10.0}, {10.0, 60.0}});
}

// Both ends talk: the near end's speech 6 dB below the far end's, over an echo at 6 dB loss,
// after 10 s of far-end speech alone for the filters to adapt. Loss of the near-end speech: its
// power over the power of the output (which still holds the residual echo).
void DoubleTalk(benchmark::State &state)
{
    auto far = MinuteOfSpeech(0);
    auto near = MinuteOfSpeech(1);
    if (far.size() < 60u * SampleRate || near.size() < 60u * SampleRate) {
        state.SkipWithError("espeak-ng or sox missing");
        return;
    }
    far.resize(60 * SampleRate);
    near = Scaled(near, -6.0);
    near.resize(60 * SampleRate);
    std::fill(near.begin(), near.begin() + 10 * SampleRate, int16_t{0});
    const Scene scene = MakeScene(far, near, 6.0);
    // Near-end speech against what came out at the same samples, after the first 10 s.
    auto nearLoss = [&](const std::vector<int16_t> &out) {
        double nearPower = 1e-3;
        double outPower = 1e-3;
        for (size_t i = 10 * SampleRate; i < out.size(); ++i) {
            nearPower += double(near[i]) * near[i];
            outPower += double(out[i]) * out[i];
        }
        return 10.0 * std::log10(nearPower / outPower);
    };
    for (auto _ : state) {
        const Outputs linear = RunOurs(scene.far, scene.recorded, false);
        const Outputs alaw = RunOurs(scene.farAlaw, scene.recordedAlaw, true);
        state.counters["ours_filter_near_loss_db"] = nearLoss(linear.before);
        state.counters["ours_near_loss_db"] = nearLoss(linear.after);
        state.counters["ours_alaw_filter_near_loss_db"] = nearLoss(alaw.before);
        state.counters["ours_alaw_near_loss_db"] = nearLoss(alaw.after);
        state.counters["spandsp_near_loss_db"] = nearLoss(RunSpandsp(scene.far, scene.recorded));
    }
}

// Speed on white noise (every block filtered): seconds of audio per second.
void OurSpeed(benchmark::State &state)
{
    const auto far = WhiteNoise(-10.0, 10, 303);
    const auto recorded = ThroughEchoPath(far, 6.0);
    std::vector<uint8_t> farAlaw(far.size());
    for (size_t i = 0; i < far.size(); ++i)
        farAlaw[i] = LinearToAlaw(far[i]);
    auto filter = std::make_unique<EchoFilter>();
    EchoCanceller canceller(*filter);
    canceller.SetEchoCancel(1);
    std::vector<int16_t> out = recorded;
    for (auto _ : state) {
        out = recorded;
        for (size_t start = 0; start + Block <= far.size(); start += Block) {
            canceller.FeedEchoReference(farAlaw.data() + start, Block);
            canceller.CancelEcho(out.data() + start, Block);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(far.size()) / SampleRate * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

void SpandspSpeed(benchmark::State &state)
{
    const auto far = WhiteNoise(-10.0, 10, 303);
    const auto recorded = ThroughEchoPath(far, 6.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunSpandsp(far, recorded).data());
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(far.size()) / SampleRate * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(WhiteNoiseEcho)->Arg(0)->Arg(1)->ArgName("near_noise")->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SpeechEcho)->Arg(6)->Arg(10)->Arg(20)->ArgName("loss_db")->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DoubleTalk)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OurSpeed)->Unit(benchmark::kMillisecond);
BENCHMARK(SpandspSpeed)->Unit(benchmark::kMillisecond);
