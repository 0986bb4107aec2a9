// Detection figures and speed of the tone and cadence detector, side by side with spandsp's
// call-progress detector (super_tone_rx) on the same A-law line signals. The figures are
// counters of benchmarks that run once.

#include "bench/voxtrel/side_by_side.h"
#include "tests/voxtrel/tone_signals.h"
#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/tone_detector.h"

#include <benchmark/benchmark.h>

#include <spandsp.h>

#include <random>
#include <string>
#include <vector>

using namespace voxtrel;
using namespace voxtrel::tone_signals;
using voxtrel::side_by_side::ReportRealTime;
using voxtrel::side_by_side::ThreadSeconds;

namespace {

// Each noise case runs this many trials of every signal; the busy percentages divide by it, which
// holds only because ToneAgainstNoise runs a single iteration.
constexpr int Trials = 20;

enum class Signal { Busy, Ringback, Dial };

// spandsp's detector set up for the same three tones, reporting the block of each report.
class SpandspTones
{
public:
    // All three tones share one descriptor; each add_tone returns the code that Report later
    // receives, kept so Code can map a Signal to it.
    SpandspTones()
    {
        m_descriptor = super_tone_rx_make_descriptor(nullptr);
        m_busy = super_tone_rx_add_tone(m_descriptor);
        // A second frequency of 0 is a single tone; both 0 is silence. Busy takes four
        // cycles, like our default busy count; dial tone is longer than a ringback burst.
        for (int cycle = 0; cycle < 4; ++cycle) {
            // Each cycle is a 300 to 400 ms element at ToneHz followed by a silent element of the
            // same span, four cycles in all.
            super_tone_rx_add_element(m_descriptor, m_busy, ToneHz, 0, 300, 400);
            super_tone_rx_add_element(m_descriptor, m_busy, 0, 0, 300, 400);
        }
        m_ringback = super_tone_rx_add_tone(m_descriptor);
        // Ringback is about a second of tone, then 3.5 to 4.5 s of silence.
        super_tone_rx_add_element(m_descriptor, m_ringback, ToneHz, 0, 800, 1200);
        super_tone_rx_add_element(m_descriptor, m_ringback, 0, 0, 3500, 4500);
        m_dial = super_tone_rx_add_tone(m_descriptor);
        super_tone_rx_add_element(m_descriptor, m_dial, ToneHz, 0, 2000, 0);
        // The state is built from the descriptor and calls Report with this object as user data,
        // so the object must stay in place while the state lives; copying is deleted for that
        // reason.
        m_state = super_tone_rx_init(nullptr, m_descriptor, &SpandspTones::Report, this);
    }
    ~SpandspTones()
    {
        super_tone_rx_free(m_state);
        super_tone_rx_free_descriptor(m_descriptor);
    }
    SpandspTones(const SpandspTones &) = delete;
    SpandspTones &operator=(const SpandspTones &) = delete;

    // The tone code of each report (-1 none) per line block.
    std::vector<int> Feed(const std::vector<int16_t> &linear)
    {
        std::vector<int> reports;
        // Only whole LineBlock blocks are fed and a trailing partial block is dropped, so reports
        // has exactly one entry per whole block.
        for (size_t start = 0; start + LineBlock <= linear.size(); start += LineBlock) {
            // Cleared per block so a block shows only what was reported while it was fed; if
            // several reports land in one block, the last one wins.
            m_reported = -1;
            // super_tone_rx may consume fewer samples than given, so the block is fed until all of
            // it is taken; a non-positive count ends the loop instead of spinning.
            for (int done = 0; done < LineBlock;) {
                const int taken = super_tone_rx(m_state, linear.data() + start + done,
                                                LineBlock - done);
                if (taken <= 0)
                    break;
                done += taken;
            }
            reports.push_back(m_reported);
        }
        return reports;
    }

    int Code(Signal signal) const
    {
        return signal == Signal::Busy ? m_busy : signal == Signal::Ringback ? m_ringback : m_dial;
    }

private:
    static void Report(void *user, int code, int /*level*/, int /*delay*/)
    {
        // Negative codes are ignored, so they never overwrite a code already reported in the same
        // block.
        if (code >= 0)
            static_cast<SpandspTones *>(user)->m_reported = code;
    }

    super_tone_rx_descriptor_t *m_descriptor = nullptr;
    super_tone_rx_state_t *m_state = nullptr;
    int m_busy = -1;
    int m_ringback = -1;
    int m_dial = -1;
    int m_reported = -1;
};

// The line as both detectors get it: A-law, decoded to 16 bits for spandsp.
std::vector<int16_t> Decoded(const std::vector<uint8_t> &alaw)
{
    std::vector<int16_t> linear(alaw.size());
    for (size_t i = 0; i < alaw.size(); ++i)
        linear[i] = AlawToLinear(alaw[i]);
    return linear;
}

std::vector<int16_t> MakeSignal(Signal signal, int levelDbm0, int snrDb, int offset, int seed)
{
    // The tone starts after offset samples of silence, so its onset falls at a different point of
    // a block in each trial.
    auto samples = Silence(offset);
    switch (signal) {
    case Signal::Busy:
        Append(samples, SpandspTone(ToneHz, 0, levelDbm0, BusyOnMs, BusyOffMs, 8 * SampleRate));
        break;
    case Signal::Ringback:
        Append(samples, SpandspTone(ToneHz, 0, levelDbm0, RingbackOnMs, RingbackOffMs,
                                    16 * SampleRate));
        break;
    case Signal::Dial:
        // Dial tone has a 20-second on time and no off time, so over its 8 seconds it is one
        // steady tone.
        Append(samples, SpandspTone(ToneHz, 0, levelDbm0, 20000, 0, 8 * SampleRate));
        break;
    }
    // Noise sits snrDb below the tone: at -20 dBm0 and 20 dB SNR it is at -40 dBm0.
    AddNoise(samples, levelDbm0 - snrDb, seed);
    return samples;
}

struct Tally
{
    int busyDetected = 0;
    // Summed delay in blocks over the detected busy trials, averaged when reported.
    double busyBlocks = 0;
    int falseResults = 0;
};

void ToneAgainstNoise(benchmark::State &state)
{
    const int snr = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    Tally ours;
    Tally theirs;
    for (auto _ : state) {
        // Seeded from the case alone, so every run gets the same offsets and noise seeds; snr 20
        // and level -10 give seed 330.
        std::mt19937 random(static_cast<unsigned>(300 + snr - level));
        for (int trial = 0; trial < Trials; ++trial) {
            for (Signal signal : {Signal::Busy, Signal::Ringback, Signal::Dial}) {
                const int offset = static_cast<int>(random() % 2000);
                const auto alaw = ToAlaw(MakeSignal(signal, level, snr, offset,
                                                    static_cast<int>(random() % 100000)));
                // Fresh detectors for every signal, so no state from one signal carries into the
                // next.
                ToneDetector detector;
                const auto outcomes = FeedBlocks(detector, ToFloats(alaw));
                SpandspTones spandsp;
                const auto reports = spandsp.Feed(Decoded(alaw));
                // Index of the block where the tone starts; integer division puts a mid-block
                // onset in that block.
                const int onset = offset / LineBlock;
                // Ours: busy only on the busy tone; the answer signs 6, 7 and 8 never on a tone.
                for (const BlockOutcome &outcome : outcomes) {
                    const int result = outcome.results.result;
                    if ((result == 4 && signal != Signal::Busy) || result == 6 || result == 7
                        || result == 8)
                        ++ours.falseResults;
                }
                // spandsp: any report of another tone than the one sent.
                for (int code : reports) {
                    if (code >= 0 && code != spandsp.Code(signal))
                        ++theirs.falseResults;
                }
                if (signal != Signal::Busy)
                    continue;
                // A negative block means no busy result, which the check below relies on.
                const int first = FirstResult(outcomes, 4);
                if (first >= 0) {
                    ++ours.busyDetected;
                    // Delay runs from the onset block through the detecting block: onset in block
                    // 3 and detection in block 40 count 38 blocks.
                    ours.busyBlocks += first + 1 - onset;
                }
                for (size_t block = 0; block < reports.size(); ++block) {
                    if (reports[block] == spandsp.Code(Signal::Busy)) {
                        ++theirs.busyDetected;
                        theirs.busyBlocks += static_cast<double>(block) + 1 - onset;
                        break;
                    }
                }
            }
        }
    }
    // The tallies add up over all iterations while the divisor is one iteration's Trials; the
    // registration fixes iterations at 1.
    state.counters["busy_pct"] = 100.0 * ours.busyDetected / Trials;
    // Mean delay only over detected trials, 0 when none was detected.
    state.counters["busy_blocks"] = ours.busyDetected ? ours.busyBlocks / ours.busyDetected : 0;
    state.counters["false"] = ours.falseResults;
    state.counters["st_busy_pct"] = 100.0 * theirs.busyDetected / Trials;
    state.counters["st_busy_blocks"] =
        theirs.busyDetected ? theirs.busyBlocks / theirs.busyDetected : 0;
    state.counters["st_false"] = theirs.falseResults;
}

void ToneTalkOff(benchmark::State &state)
{
    const auto speech = SpeechOfLength(
        {EnglishVoice("en"), MandarinVoice("cmn"), EnglishVoice("en-us+f3"),
         MandarinVoice("cmn+f2"), EnglishVoice("en+m3")},
        600, "voxtrel-tone-speech");
    // Empty speech means the signal could not be made, so the benchmark is skipped rather than run
    // on nothing.
    if (speech.empty()) {
        state.SkipWithError("espeak-ng or sox missing");
        return;
    }
    const auto alaw = ToAlaw(speech);
    int busy = 0;
    int steadyBlocks = 0;
    int ringback = 0;
    int theirReports = 0;
    for (auto _ : state) {
        ToneDetector detector;
        for (const BlockOutcome &outcome : FeedBlocks(detector, ToFloats(alaw))) {
            // Counts are of blocks carrying each result; the speech holds none of these tones, so
            // any count is a false detection.
            busy += outcome.results.result == 4 ? 1 : 0;
            ringback += outcome.results.result == 5 ? 1 : 0;
            steadyBlocks += outcome.steady ? 1 : 0;
        }
        SpandspTones spandsp;
        for (int code : spandsp.Feed(Decoded(alaw)))
            theirReports += code >= 0 ? 1 : 0;
    }
    state.counters["speech_s"] = static_cast<double>(speech.size()) / SampleRate;
    state.counters["busy"] = busy;
    state.counters["steady_blocks"] = steadyBlocks;
    state.counters["ringback"] = ringback;
    state.counters["st_reports"] = theirReports;
}

// Eight seconds of busy tone at -20 dBm0 with noise at 20 dB SNR.
std::vector<uint8_t> SpeedSignal()
{
    return ToAlaw(MakeSignal(Signal::Busy, -20, 20, 0, 11));
}

// Both detectors on the same line blocks, one after the other in each iteration.
void ToneSpeed(benchmark::State &state)
{
    // The signal and both decodings are built once, outside the timed loop.
    const auto alaw = SpeedSignal();
    const auto floats = ToFloats(alaw);
    const auto linear = Decoded(alaw);
    // Whole blocks only, the same samples spandsp.Feed processes, so both sides are timed on equal
    // input.
    const size_t used = floats.size() / LineBlock * LineBlock;
    // Both detectors keep their state across iterations, so each iteration carries on from the end
    // of the previous one.
    ToneDetector detector;
    SpandspTones spandsp;
    double ourSeconds = 0;
    double theirSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (size_t at = 0; at < used; at += LineBlock)
            benchmark::DoNotOptimize(
                detector.ProcessBlock(floats.data() + at, LineBlock, false, true, true));
        const double middle = ThreadSeconds();
        // The spandsp side's time also covers building its per-block report vector.
        benchmark::DoNotOptimize(spandsp.Feed(linear));
        ourSeconds += middle - start;
        theirSeconds += ThreadSeconds() - middle;
    }
    // Audio per iteration is the used samples over SampleRate; ReportRealTime scales it by the
    // iteration count.
    ReportRealTime(state, "spandsp", static_cast<double>(used) / SampleRate, ourSeconds,
                   theirSeconds);
}

} // namespace

BENCHMARK(ToneAgainstNoise)->ArgNames({"snr_db", "level_dbm0"})
    ->ArgsProduct({{20, 15, 10}, {-10, -20, -30}})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ToneTalkOff)->Iterations(1)->Unit(benchmark::kMillisecond);
// No fixed iteration count here: the library chooses it, and the summed times cover every
// iteration.
BENCHMARK(ToneSpeed)->Unit(benchmark::kMillisecond);
