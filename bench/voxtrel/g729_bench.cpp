// Speed and agreement of the G.729 coder against bcg729 in one run: the decoders on the same
// bitstream, the encoders on the same minute of speech. Frames per second of each, their
// ratio, how many times real time each runs, and the shares of identical samples and frames.

#include "tests/voxtrel/g729/g729_oracle.h"

#include <benchmark/benchmark.h>

#include <ctime>

using namespace voxtrel;
using namespace voxtrel::g729_oracle;

namespace {

// The thread's processor time: a shared, busy machine takes the processor away from either
// coder now and then, which wall time would count.
struct Clock
{
    using time_point = double;
    // Reads CLOCK_THREAD_CPUTIME_ID and returns it as seconds in a double.
    static double now()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    }
};

// Time points are already seconds, so a difference of two is returned unchanged.
double Seconds(double duration)
{
    return duration;
}

// Declared ahead because the decode benchmark calls it before its definition.
void Report(benchmark::State &state, double frames, double ourSeconds, double theirSeconds);

// Decodes a bcg729-made bitstream of the speech with our decoder and with bcg729, with range(0)
// percent of the frames erased: lost_pct 10 gives a share of 0.1.
void G729DecodeMinute(benchmark::State &state)
{
    const std::vector<int16_t> &speech = MinuteOfSpeech();
    if (speech.empty()) {
        state.SkipWithError("espeak-ng or sox missing");
        return;
    }
    std::vector<Frame> frames = BcgEncode(speech, false);
    EraseAtRandom(frames, static_cast<double>(state.range(0)) / 100.0, 40);
    // One FrameSamples slot per frame, so frame i is written at i times FrameSamples.
    std::vector<int16_t> samples(frames.size() * FrameSamples);
    std::vector<int16_t> theirSamples(frames.size() * FrameSamples);
    double ourSeconds = 0;
    double theirSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // Decoder construction and reset fall inside our timed span, and bcg729's init and close
        // inside its own.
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
                          theirSamples.data() + i * FrameSamples);
        }
        closeBcg729DecoderChannel(theirs);
        benchmark::DoNotOptimize(theirSamples.data());
        ourSeconds += Seconds(middle - start);
        theirSeconds += Seconds(Clock::now() - middle);
    }
    Report(state, static_cast<double>(frames.size() * state.iterations()), ourSeconds,
           theirSeconds);
    // Compares the outputs of the last iteration sample by sample.
    size_t sameSamples = 0;
    for (size_t i = 0; i < samples.size(); ++i)
        sameSamples += samples[i] == theirSamples[i] ? 1 : 0;
    state.counters["identical_samples_pct"] =
        100.0 * static_cast<double>(sameSamples) / static_cast<double>(samples.size());
    state.counters["identical_frames_pct"] = 100.0 * IdenticalFrameShare(theirSamples, samples);
}

void Report(benchmark::State &state, double frames, double ourSeconds, double theirSeconds)
{
    state.counters["ours_fps"] = frames / ourSeconds;
    state.counters["bcg729_fps"] = frames / theirSeconds;
    state.counters["speed_ratio"] = theirSeconds / ourSeconds;
    state.counters["ours_x_realtime"] = frames * 0.010 / ourSeconds;
    state.counters["bcg729_x_realtime"] = frames * 0.010 / theirSeconds;
}

void G729EncodeMinute(benchmark::State &state)
{
    const std::vector<int16_t> &speech = MinuteOfSpeech();
    if (speech.empty()) {
        state.SkipWithError("espeak-ng or sox missing");
        return;
    }
    // Only whole frames are encoded; a trailing partial frame is dropped.
    const size_t frames = speech.size() / FrameSamples;
    const bool discontinuous = state.range(0) != 0;
    // A single output buffer shared by both encoders, copied into each frame's bytes right after
    // each call.
    uint8_t bytes[10];
    std::vector<Frame> ourFrames(frames);
    std::vector<Frame> theirFrames(frames);
    double ourSeconds = 0;
    double theirSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        g729::EncoderState encoder;
        g729::ResetEncoder(encoder);
        for (size_t i = 0; i < frames; ++i) {
            g729::Word16 parameters[g729::SpeechParameterCount];
            // The frame count passed to EncodeFrame starts at 1.
            const auto count = static_cast<g729::Word16>(i + 1);
            const g729::EncodedFrame frame = g729::EncodeFrame(
                encoder, speech.data() + i * FrameSamples, count, discontinuous, parameters);
            // PackFrame's return is the byte length kept for the frame.
            const int length = g729::PackFrame(frame.frameType, parameters, bytes);
            ourFrames[i].bytes.assign(bytes, bytes + length);
        }
        const Clock::time_point middle = Clock::now();
        // range(0) turns discontinuous mode on for both encoders alike.
        bcg729EncoderChannelContextStruct *theirs = initBcg729EncoderChannel(discontinuous);
        for (size_t i = 0; i < frames; ++i) {
            uint8_t length = 0;
            bcg729Encoder(theirs, speech.data() + i * FrameSamples, bytes, &length);
            theirFrames[i].bytes.assign(bytes, bytes + length);
        }
        closeBcg729EncoderChannel(theirs);
        ourSeconds += Seconds(middle - start);
        theirSeconds += Seconds(Clock::now() - middle);
    }
    Report(state, static_cast<double>(frames * state.iterations()), ourSeconds, theirSeconds);
    // Bitstreams of the last iteration compared frame by frame.
    state.counters["identical_frames_pct"] =
        100.0 * IdenticalBitstreamShare(theirFrames, ourFrames);
}

} // namespace

BENCHMARK(G729EncodeMinute)->Arg(0)->Arg(1)->ArgName("vad")->Unit(benchmark::kMillisecond);
BENCHMARK(G729DecodeMinute)->Arg(0)->Arg(10)->ArgName("lost_pct")->Unit(benchmark::kMillisecond);
