// Cost of the record path in multiples of real time: the record handler per block of either
// family with a G.729 recording and a callback that wants 16 kHz PCM, and the DSP channel's
// worker over the blocks with every detector on.

#include "tests/voxtrel/line_signals.h"
#include "voxtrel/api/record_path.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

using namespace voxtrel;
using namespace voxtrel::line_signals;

namespace {

// Ten seconds of line audio: speech from espeak-ng when it is there, keys and a ringback
// cadence in any case.
const std::vector<uint8_t> &LineAudio()
{
    // Built once on first call: speech (if present), a key string, a tone cadence, then cut or
    // zero-padded to 10 s, given -50 dBm0 noise and turned to A-law.
    static const std::vector<uint8_t> audio = [] {
        std::vector<int16_t> signal = CachedSpeech(
            std::filesystem::temp_directory_path() / "voxtrel-bench-record-path.raw", "en",
            "Thank you for calling. Your order is ready for collection tomorrow morning, and "
            "members receive points with each purchase.");
        Append(signal, SpandspDtmf("A13812345678C", -10, 0, 80, 80));
        Append(signal, SpandspTone(450, 0, -15, 1000, 4000, 5 * SampleRate));
        signal.resize(10 * SampleRate);
        AddNoise(signal, -50, 7);
        return ToAlaw(signal);
    }();
    return audio;
}

// Record data callback that drops what it is given, so only the path's own work is timed.
void KeepNothing(int, const char *, int) {}

void RecordHandler(benchmark::State &state)
{
    // Blocks are 60 samples for the second family and 96 for the first.
    const bool secondFamily = state.range(0) != 0;
    const int32_t block = secondFamily ? 60 : 96;
    const std::vector<uint8_t> &audio = LineAudio();
    std::vector<int16_t> linear(audio.size());
    AlawBufferToLinear(audio.data(), static_cast<int32_t>(audio.size()), linear.data());

    DspChannel channel;
    DialTones dial;
    EventQueue events;
    audio::RecordFileWriter files;
    audio::RecordDataSink sink;
    RecordPathSeams seams;
    std::atomic<int32_t> exchange{1};
    RecordPath path{RecordPathParts{channel, dial, events, files, sink, seams, exchange, nullptr}};
    const std::string file = (std::filesystem::temp_directory_path()
                              / ("voxtrel-bench-" + std::to_string(getpid()) + ".729"))
                                 .string();
    files.SetCurrentFormat(3);
    // A negative return means no file could be opened; the run is skipped instead of timing a path
    // with no recording.
    if (files.StartRecording(file.c_str(), 0) < 0) {
        state.SkipWithError("cannot record to the temp folder");
        return;
    }
    // WAVEFORMATEX for PCM: one channel, 16000 Hz, 32000 bytes per second, 2-byte frames of 16
    // bits.
    WAVEFORMATEX wide{1, 1, 16000, 32000, 2, 16, 0};
    sink.SetRecordDataFormat(&wide);
    sink.SetCallback(1, &KeepNothing);

    size_t at = 0;
    int64_t blocks = 0;
    for (auto _ : state) {
        // Wraps to the start when a whole block no longer fits.
        if (at + static_cast<size_t>(block) > audio.size())
            at = 0;
        // The first family gets only the A-law bytes; the second also gets linear samples for both
        // received and after-echo.
        device::RecordedBlock recorded{audio.data() + at, nullptr, nullptr, block};
        if (secondFamily) {
            recorded.linearReceived = linear.data() + at;
            recorded.linearAfterEcho = linear.data() + at;
        }
        path.HandleBlock(recorded);
        at += static_cast<size_t>(block);
        // The worker takes the blocks away; its cost is the benchmark below.
        if (channel.AlawFill() > 512)
            channel.Reset();
        ++blocks;
    }
    files.StopAll();
    std::filesystem::remove(file);
    // Audio seconds handled; as a rate counter it is divided by elapsed time, giving multiples of
    // real time.
    const double seconds = static_cast<double>(blocks) * block / SampleRate;
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(RecordHandler)->ArgName("second_family")->Arg(0)->Arg(1);

void DspWorker(benchmark::State &state)
{
    const std::vector<uint8_t> &audio = LineAudio();
    std::vector<int16_t> linear(audio.size());
    AlawBufferToLinear(audio.data(), static_cast<int32_t>(audio.size()), linear.data());
    DspChannel channel;
    int results = 0;
    // Counts every result the channel reports into results.
    channel.SetResultCallback(
        [](int32_t, const char *, int32_t, void *user) {
            ++*static_cast<int *>(user);
            return 0;
        },
        &results);
    // Same DTMF thresholds as the detector benchmarks, with FSK, tone detection and probe checking
    // also on.
    channel.Dtmf().SetDtmfThresholds(0.75f, 6);
    channel.ArmFsk();
    channel.ToneDetectionOn();
    channel.Tones().SetProbeCheck(true);

    size_t at = 0;
    int64_t blocks = 0;
    for (auto _ : state) {
        if (at + 256 > audio.size())
            at = 0;
        // Each pass feeds 256 A-law bytes and the same 256 samples as linear in two halves of 128,
        // then runs the worker twice.
        channel.AddAlaw(audio.data() + at, 256);
        channel.AddLinear(linear.data() + at, 128);
        channel.AddLinear(linear.data() + at + 128, 128);
        channel.ProcessPending();
        channel.ProcessPending();
        at += 256;
        ++blocks;
    }
    const double seconds = static_cast<double>(blocks) * 256 / SampleRate;
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["results"] = results;
}
BENCHMARK(DspWorker);

} // namespace
