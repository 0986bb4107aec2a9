// Speed of the G.729 decoder against bcg729 on the same bitstream, in one run: frames per
// second of each, their ratio, and how many times real time ours runs.

#include "tests/voxtrel/g729/g729_oracle.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace voxtrel;
using namespace voxtrel::g729_oracle;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void G729DecodeMinute(benchmark::State &state)
{
    const std::vector<int16_t> &speech = MinuteOfSpeech();
    if (speech.empty()) {
        state.SkipWithError("espeak-ng or sox missing");
        return;
    }
    std::vector<Frame> frames = BcgEncode(speech, false);
    EraseAtRandom(frames, static_cast<double>(state.range(0)) / 100.0, 40);
    std::vector<int16_t> samples(frames.size() * FrameSamples);
    double ourSeconds = 0;
    double theirSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        g729::DecoderState decoder;
        g729::ResetDecoder(decoder);
        for (size_t i = 0; i < frames.size(); ++i) {
            g729::DecodeFrame(decoder, frames[i].bytes.data(),
                              static_cast<int32_t>(frames[i].bytes.size()), frames[i].erased,
                              samples.data() + i * FrameSamples);
        }
        benchmark::DoNotOptimize(samples.data());
        const Clock::time_point middle = Clock::now();
        bcg729DecoderChannelContextStruct *theirs = initBcg729DecoderChannel();
        for (size_t i = 0; i < frames.size(); ++i) {
            bcg729Decoder(theirs, frames[i].bytes.data(),
                          static_cast<uint8_t>(frames[i].bytes.size()), frames[i].erased, 0, 0,
                          samples.data() + i * FrameSamples);
        }
        closeBcg729DecoderChannel(theirs);
        benchmark::DoNotOptimize(samples.data());
        ourSeconds += Seconds(middle - start);
        theirSeconds += Seconds(Clock::now() - middle);
    }
    const double decoded = static_cast<double>(frames.size() * state.iterations());
    state.counters["ours_fps"] = decoded / ourSeconds;
    state.counters["bcg729_fps"] = decoded / theirSeconds;
    state.counters["speed_ratio"] = theirSeconds / ourSeconds;
    state.counters["ours_x_realtime"] = decoded * 0.010 / ourSeconds;
    state.counters["bcg729_x_realtime"] = decoded * 0.010 / theirSeconds;
}

} // namespace

BENCHMARK(G729DecodeMinute)->Arg(0)->Arg(10)->ArgName("lost_pct")->Unit(benchmark::kMillisecond);
