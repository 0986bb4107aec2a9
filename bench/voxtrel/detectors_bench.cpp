// Detection figures and speed of the DTMF detector and the FSK caller-ID demodulator. The
// figures are counters of benchmarks that run once: detected_pct, false_keys and so on. The
// speeds are measured side by side with spandsp's receivers on the same line signal.

#include "bench/voxtrel/side_by_side.h"
#include "tests/voxtrel/line_signals.h"
#include "voxtrel/dsp/dtmf.h"
#include "voxtrel/dsp/fsk_callerid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace voxtrel;
using namespace voxtrel::line_signals;
using voxtrel::side_by_side::ReportRealTime;
using voxtrel::side_by_side::ThreadSeconds;

namespace {

// Keys 100 ms on and 100 ms off; the signal-to-noise ratio is against both tones together.
constexpr int KeyRounds = 25;

// Detector whose thresholds are set to SetDtmfThresholds(0.75f, 6) on construction, so the noise,
// talk-off and speed figures all use the same setting.
struct OpenedDetector : DtmfDetector
{
    OpenedDetector() { SetDtmfThresholds(0.75f, 6); }
};

// Counts, over KeyRounds rounds of every key, how often each key is found at SNR range(0) dB and
// per-tone level range(1) dBm0. The noise power is keyPowerDbm0 minus the SNR: two equal tones add
// 3 dB, so for level -20 and SNR 10 the keys are -17 dBm0 and the noise -27 dBm0.
void DtmfAgainstNoise(benchmark::State &state)
{
    const int snr = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    const double keyPowerDbm0 = level + 3.0;
    int sent = 0;
    int detected = 0;
    int wrong = 0;
    for (auto _ : state) {
        // One detector lives through all keys of the run, so whatever state it holds carries from
        // one key's segment into the next.
        OpenedDetector detector;
        // The seed is built from SNR and level, so a rerun of the same arguments hears the same
        // noise.
        std::mt19937 random(static_cast<unsigned>(1000 + snr - level));
        for (int round = 0; round < KeyRounds; ++round) {
            for (int key = 0; key < Keys; ++key) {
                // Each key with its gap; a key is reported about 30 ms after it ends.
                auto segment = SpandspDtmf(std::string(1, KeyCharacters[key]), level, 0,
                                           100, 100);
                // A fresh seed per segment, drawn from the run's generator, so no two keys get the
                // same noise.
                AddNoise(segment, keyPowerDbm0 - snr, static_cast<int>(random() % 100000));
                // DetectAll returns every key reported while this one segment is fed in.
                const std::string heard = DetectAll(detector, LineFloats(segment));
                ++sent;
                // A key counts as found if it appears anywhere in what was heard.
                const bool hit = heard.find(KeyCharacters[key]) != std::string::npos;
                detected += hit ? 1 : 0;
                // Every other character is a false key, a repeat of the right key included:
                // hearing "55" for key 5 gives one hit and one false key, and hearing nothing adds
                // neither.
                wrong += static_cast<int>(heard.size()) - (hit ? 1 : 0);
            }
        }
    }
    // With Iterations(1) the loop body runs once, so the counters hold one run's totals.
    state.counters["keys"] = sent;
    state.counters["detected_pct"] = 100.0 * detected / sent;
    state.counters["false_keys"] = wrong;
}

// Ten minutes of espeak-ng speech in several voices, made once and kept in the temp folder.
const std::vector<int16_t> &TenMinutesOfSpeech()
{
    // Built on the first call and kept in a function-local static, so both gain arguments share
    // the same 600 seconds of speech.
    static const std::vector<int16_t> speech = SpeechOfLength(
        {EnglishVoice("en"), EnglishVoice("en-us+f3"), EnglishVoice("en+m3"), EnglishVoice("de"),
         EnglishVoice("fr+f2"), EnglishVoice("es+m5"), EnglishVoice("cmn"),
         EnglishVoice("en-gb-x-rp+f4")},
        600, "voxtrel-bench-speech");
    return speech;
}

void DtmfTalkOff(benchmark::State &state)
{
    const auto &speech = TenMinutesOfSpeech();
    // An empty result means the speech could not be made; the benchmark is skipped instead of
    // reporting zero talk-off.
    if (speech.empty()) {
        state.SkipWithError("espeak-ng or sox missing");
        return;
    }
    // espeak-ng speaks close to full scale: a loud talker; also heard 12 dB softer.
    const double gain = std::pow(10.0, static_cast<double>(state.range(0)) / 20.0);
    // The gain is applied by truncating casts without clamping; both registered gains (0 and -12
    // dB, about 0.251) are at most 1, so the product stays in int16 range.
    std::vector<int16_t> scaled(speech.size());
    for (size_t i = 0; i < speech.size(); ++i)
        scaled[i] = static_cast<int16_t>(speech[i] * gain);
    // Kept outside the loop so the last run's keys are what gets reported.
    std::string heard;
    for (auto _ : state) {
        OpenedDetector detector;
        heard = DetectAll(detector, LineFloats(scaled));
    }
    state.counters["speech_s"] = static_cast<double>(speech.size()) / SampleRate;
    state.counters["false_keys"] = static_cast<double>(heard.size());
    // The label shows the false keys themselves, or "none".
    state.SetLabel(heard.empty() ? "none" : "heard " + heard);
}

// An 11-digit number: "1" followed by ten digits from the generator.
std::string RandomNumber(std::mt19937 &random)
{
    std::string number = "1";
    for (int i = 0; i < 10; ++i)
        number += static_cast<char>('0' + random() % 10);
    return number;
}

// Sends 100 caller-ID messages at SNR range(0) dB, as single or multiple message format by
// range(1), and counts the numbers decoded right and wrong.
void FskAgainstNoise(benchmark::State &state)
{
    const int snr = static_cast<int>(state.range(0));
    const bool multiple = state.range(1) != 0;
    constexpr int Messages = 100;
    // spandsp sends caller ID at about -14 dBm0.
    constexpr double MessagePowerDbm0 = -14.0;
    int correct = 0;
    int wrong = 0;
    for (auto _ : state) {
        // Seeded by the SNR alone, so both message formats at one SNR carry the same numbers.
        std::mt19937 random(7 + snr);
        // One demodulator serves all messages; it is reset after each message rather than rebuilt.
        FskDemodulator demodulator;
        for (int message = 0; message < Messages; ++message) {
            const std::string number = RandomNumber(random);
            // 4000 silent samples before and after each message.
            auto signal = Silence(4000);
            Append(signal, SpandspCallerId(multiple ? MultipleMessage("03151230", number)
                                                    : SingleMessage("03151230", number)));
            Append(signal, Silence(4000));
            // Noise sits snr dB under the message power: at SNR 10 it is -24 dBm0.
            AddNoise(signal, MessagePowerDbm0 - snr, static_cast<int>(random() % 100000));
            const auto numbers = DemodulateAll(demodulator, ToAlaw(signal));
            // Each decoded number is scored, so a message heard twice adds two to correct and
            // correct_pct can pass 100.
            for (const std::string &heard : numbers)
                (heard == number ? correct : wrong) += 1;
            // The DSP channel resets reception when its window runs out.
            demodulator.ResetFskDemodulator();
        }
    }
    state.counters["messages"] = Messages;
    state.counters["correct_pct"] = 100.0 * correct / Messages;
    state.counters["wrong_numbers"] = wrong;
}

// The line as spandsp's receivers take it: the A-law bytes decoded to 16 bits.
std::vector<int16_t> Decoded(const std::vector<uint8_t> &alaw)
{
    // One 16-bit sample per A-law byte, so the output has the input's length.
    std::vector<int16_t> linear(alaw.size());
    for (size_t i = 0; i < alaw.size(); ++i)
        linear[i] = alaw_to_linear(alaw[i]);
    return linear;
}

// spandsp digit callback: adds the length of each delivered digit string to the int behind user.
void CountSpandspDigits(void *user, const char *digits, int length)
{
    benchmark::DoNotOptimize(digits);
    *static_cast<int *>(user) += length;
}

// Times our detector against spandsp's dtmf_rx on the same A-law line (10 s of -30 dBm0 noise,
// then sixteen keys at -20): ours reads floats and spandsp reads the bytes decoded to 16 bits.
void DtmfSpeed(benchmark::State &state)
{
    auto signal = Silence(SampleRate * 10);
    AddNoise(signal, -30.0, 5);
    Append(signal, SpandspDtmf("0123456789*#ABCD", -20, 0, 100, 100));
    const auto alaw = ToAlaw(signal);
    const auto floats = ToFloats(alaw);
    const auto linear = Decoded(alaw);
    // Rounded down to whole blocks, since both loops feed LineBlock at a time: 1000 samples in
    // blocks of 160 would use 960.
    const size_t used = floats.size() / LineBlock * LineBlock;
    // Both detectors persist across iterations, so their key counts are totals that are divided by
    // the iteration count below.
    OpenedDetector detector;
    int theirKeys = 0;
    // Given a null state, dtmf_rx_init allocates one; it is freed after the loop.
    dtmf_rx_state_t *theirs = dtmf_rx_init(nullptr, &CountSpandspDigits, &theirKeys);
    int ourKeys = 0;
    double ourSeconds = 0;
    double theirSeconds = 0;
    for (auto _ : state) {
        // Thread CPU time is read before, between and after the two passes, and each detector's
        // share is summed separately.
        const double start = ThreadSeconds();
        for (size_t at = 0; at < used; at += LineBlock)
            ourKeys += detector.DetectDtmf(floats.data() + at, LineBlock);
        const double middle = ThreadSeconds();
        for (size_t at = 0; at < used; at += LineBlock)
            dtmf_rx(theirs, linear.data() + at, LineBlock);
        ourSeconds += middle - start;
        theirSeconds += ThreadSeconds() - middle;
    }
    dtmf_rx_free(theirs);
    ReportRealTime(state, "spandsp", static_cast<double>(used) / SampleRate, ourSeconds,
                   theirSeconds);
    // Average keys per pass of the line, for checking that both detectors heard the keys.
    state.counters["keys_per_run"] = static_cast<double>(ourKeys) / state.iterations();
    state.counters["spandsp_keys_per_run"] = static_cast<double>(theirKeys) / state.iterations();
}

// spandsp ADSI callback: counts only deliveries with a positive length.
void CountSpandspMessage(void *user, const uint8_t *message, int length)
{
    benchmark::DoNotOptimize(message);
    if (length > 0)
        ++*static_cast<int *>(user);
}

// Times our FSK demodulator against spandsp's adsi_rx on one multiple-message caller ID after 4000
// silent samples, with -40 dBm0 noise.
void FskSpeed(benchmark::State &state)
{
    auto signal = Silence(4000);
    Append(signal, SpandspCallerId(MultipleMessage("03151230", "13800138000")));
    AddNoise(signal, -40.0, 9);
    const auto alaw = ToAlaw(signal);
    const auto floats = ToFloats(alaw);
    const auto linear = Decoded(alaw);
    const size_t used = alaw.size() / LineBlock * LineBlock;
    int ourMessages = 0;
    int theirMessages = 0;
    double ourSeconds = 0;
    double theirSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        // Building the demodulator sits inside our timed span, as adsi_rx_init and adsi_rx_free
        // sit inside spandsp's.
        FskDemodulator demodulator;
        for (size_t at = 0; at < used; at += LineBlock) {
            // Each block is passed both as A-law bytes and as floats; every positive return counts
            // as one message.
            if (demodulator.DemodulateFsk(alaw.data() + at, floats.data() + at, LineBlock) > 0)
                ++ourMessages;
        }
        const double middle = ThreadSeconds();
        adsi_rx_state_t *theirs = adsi_rx_init(nullptr, ADSI_STANDARD_CLASS,
                                               &CountSpandspMessage, &theirMessages);
        for (size_t at = 0; at < used; at += LineBlock)
            adsi_rx(theirs, linear.data() + at, LineBlock);
        adsi_rx_free(theirs);
        ourSeconds += middle - start;
        theirSeconds += ThreadSeconds() - middle;
    }
    ReportRealTime(state, "spandsp", static_cast<double>(used) / SampleRate, ourSeconds,
                   theirSeconds);
    state.counters["messages_per_run"] = static_cast<double>(ourMessages) / state.iterations();
    state.counters["spandsp_messages_per_run"] =
        static_cast<double>(theirMessages) / state.iterations();
}

} // namespace

// 6 SNRs times 3 levels gives 18 runs, each of one iteration.
BENCHMARK(DtmfAgainstNoise)->ArgNames({"snr_db", "level_dbm0"})
    ->ArgsProduct({{30, 20, 15, 10, 6, 3}, {-10, -20, -30}})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DtmfTalkOff)->ArgName("gain_db")->Arg(0)->Arg(-12)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
// 5 SNRs times the two formats gives 10 runs.
BENCHMARK(FskAgainstNoise)->ArgNames({"snr_db", "multiple"})
    ->ArgsProduct({{30, 20, 15, 10, 6}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);
// Without Iterations, the library chooses how many passes to time.
BENCHMARK(DtmfSpeed)->Unit(benchmark::kMillisecond);
BENCHMARK(FskSpeed)->Unit(benchmark::kMillisecond);
