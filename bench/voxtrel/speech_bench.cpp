// The speech recogniser on synthetic speech: twenty common names said by espeak-ng from
// pinyin in voices and speeds the model tool did not train on, with noise 20 dB below the
// speech, fed in 60-sample blocks as the second family records them. Figures: top-1 with
// twenty names, words that are none of the names rejected with three names, and the time
// from the end of a capture to the result with 10 and 500 names on one core, with the
// record path's cost per block meanwhile (the record handler with the recogniser and the
// DSP channel's intake, no files).

#include "tests/voxtrel/line_signals.h"
#include "voxtrel/api/record_path.h"
#include "voxtrel/api/speech_model_files.h"
#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/speech/speech_recognizer.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace voxtrel;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using Samples = std::vector<int16_t>;

struct Name {
    const char *gbk;
    const char *pinyin;
};

const Name kNames[] = {
    {"\xD5\xC5\xCE\xB0", "zhang1 wei3"}, {"\xCD\xF5\xB7\xBC", "wang2 fang1"},
    {"\xC0\xEE\xC4\xC8", "li3 na4"},     {"\xC1\xF5\xD1\xF3", "liu2 yang2"},
    {"\xB3\xC2\xBD\xDC", "chen2 jie2"},  {"\xD1\xEE\xBE\xB2", "yang2 jing4"},
    {"\xD5\xD4\xC0\xDA", "zhao4 lei3"},  {"\xBB\xC6\xC3\xF4", "huang2 min3"},
    {"\xD6\xDC\xCC\xCE", "zhou1 tao1"},  {"\xCE\xE2\xB8\xD5", "wu2 gang1"},
    {"\xD0\xEC\xC0\xF6", "xu2 li4"},     {"\xCB\xEF\xC7\xBF", "sun1 qiang2"},
    {"\xC2\xED\xB3\xAC", "ma3 chao1"},   {"\xD6\xEC\xBA\xEC", "zhu1 hong2"},
    {"\xBA\xFA\xBE\xFC", "hu2 jun1"},    {"\xB9\xF9\xC3\xF7", "guo1 ming2"},
    {"\xBA\xCE\xC6\xBD", "he2 ping2"},   {"\xB8\xDF\xB7\xE5", "gao1 feng1"},
    {"\xC1\xD6\xBB\xAA", "lin2 hua2"},   {"\xC2\xDE\xB1\xF3", "luo2 bin1"},
};
constexpr int kNameCount = static_cast<int>(std::size(kNames));

// Voices and speeds held out from the model tool's training.
const char *const kHeldOutVoices[] = {
    "cmn-latn-pinyin+m2 -s 160 -p 45",
    "cmn-latn-pinyin+f1 -s 165 -p 60",
    "cmn-latn-pinyin+m6 -s 135 -p 35",
};

// The speech at an active level of about -24 dBFS between half a second before and a
// second after, all with white noise 20 dB below it.
Samples Utterance(const Name &name, int voice)
{
    const fs::path file = fs::temp_directory_path() /
        ("voxtrel-bench-speech-" + std::to_string(voice) + "-" + name.pinyin + ".raw");
    Samples speech = line_signals::CachedSpeech(file, kHeldOutVoices[voice], name.pinyin);
    double power = 0.0;
    int active = 0;
    for (const int16_t sample : speech) {
        if (std::abs(sample) > 300) {
            power += double(sample) * sample;
            ++active;
        }
    }
    const double rms = active > 0 ? std::sqrt(power / active) : 1.0;
    const double gain = 2000.0 / rms;
    Samples utterance(4000, 0);
    for (const int16_t sample : speech)
        utterance.push_back(static_cast<int16_t>(std::lround(sample * gain)));
    utterance.insert(utterance.end(), 8000, 0);
    std::mt19937 random(static_cast<unsigned>(voice * 100 + (&name - kNames)));
    std::normal_distribution<double> noise(0.0, 200.0);
    for (int16_t &sample : utterance)
        sample = static_cast<int16_t>(std::clamp(sample + std::lround(noise(random)), -32768L, 32767L));
    return utterance;
}

std::optional<speech::SpeechModel> Model(const char *file)
{
    return ReadSpeechModelFile(std::string(VOXTREL_SPEECH_MODEL_FOLDER "/") + file);
}

// The recogniser with its results as they come from the worker.
class Listener {
public:
    explicit Listener(speech::SpeechRecognizer &recognizer)
    {
        recognizer.SetWordHandler([this](const std::string &word) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_words.push_back(word);
            m_resultAt = Clock::now();
            m_changed.notify_all();
        });
        recognizer.SetCaptureObserver([this](std::span<const int16_t>, int loudBlocks) {
            std::lock_guard<std::mutex> lock(m_lock);
            if (loudBlocks >= speech::kMinimumLoudBlocks)
                m_captureEndedAt = Clock::now();
        });
    }
    // The words since the last call, after the worker had time to finish.
    std::vector<std::string> Take(int waitMilliseconds)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait_for(lock, std::chrono::milliseconds(waitMilliseconds),
                           [this] { return !m_words.empty(); });
        std::vector<std::string> words;
        words.swap(m_words);
        return words;
    }
    double LatencyMilliseconds()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::chrono::duration<double, std::milli>(m_resultAt - m_captureEndedAt).count();
    }
    bool HasResult()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return !m_words.empty();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_words;
    Clock::time_point m_captureEndedAt;
    Clock::time_point m_resultAt;
};

std::string JoinNames(int first, int count)
{
    std::string names;
    for (int i = first; i < first + count; ++i)
        names += std::string(i > first ? "," : "") + kNames[i].gbk;
    return names;
}

void Feed(speech::SpeechRecognizer &recognizer, const Samples &samples)
{
    for (size_t at = 0; at + 60 <= samples.size(); at += 60)
        recognizer.Feed(samples.data() + at, 60);
}

bool Start(speech::SpeechRecognizer &recognizer, benchmark::State &state, int threshold = 50)
{
    if (recognizer.Start(threshold, Model("M_Rom.bin"), Model("F_Rom.bin")) == 1)
        return true;
    state.SkipWithError("no model files");
    return false;
}

void SpeechTop1With20Names(benchmark::State &state)
{
    for (auto _ : state) {
        speech::SpeechRecognizer recognizer;
        Listener listener(recognizer);
        recognizer.SetNameList(JoinNames(0, kNameCount).c_str());
        if (!Start(recognizer, state))
            return;
        int right = 0;
        int said = 0;
        for (int voice = 0; voice < static_cast<int>(std::size(kHeldOutVoices)); ++voice) {
            for (const Name &name : kNames) {
                Feed(recognizer, Utterance(name, voice));
                const auto words = listener.Take(2000);
                right += words.size() == 1 && words[0] == name.gbk;
                ++said;
            }
        }
        state.counters["top1_percent"] = 100.0 * right / said;
        state.counters["utterances"] = said;
    }
}
BENCHMARK(SpeechTop1With20Names)->Iterations(1)->Unit(benchmark::kSecond);

void SpeechOtherWordsRejectedWith3Names(benchmark::State &state)
{
    for (auto _ : state) {
        speech::SpeechRecognizer recognizer;
        Listener listener(recognizer);
        recognizer.SetNameList(JoinNames(0, 3).c_str());
        if (!Start(recognizer, state))
            return;
        int rejected = 0;
        int said = 0;
        for (int voice = 0; voice < static_cast<int>(std::size(kHeldOutVoices)); ++voice) {
            for (int n = 3; n < kNameCount; ++n) {
                Feed(recognizer, Utterance(kNames[n], voice));
                rejected += listener.Take(300).empty();
                ++said;
            }
        }
        state.counters["rejected_percent"] = 100.0 * rejected / said;
        state.counters["utterances"] = said;
    }
}
BENCHMARK(SpeechOtherWordsRejectedWith3Names)->Iterations(1)->Unit(benchmark::kSecond);

// Names of two or three first-level characters, the same for every run.
std::string ManyNames(int count)
{
    std::string names = JoinNames(0, std::min(count, kNameCount));
    std::mt19937 random(500);
    for (int i = kNameCount; i < count; ++i) {
        names += ',';
        for (unsigned c = 0, length = 2 + random() % 2; c < length; ++c) {
            names += static_cast<char>(0xB0 + random() % 0x20);
            names += static_cast<char>(0xA1 + random() % 0x5E);
        }
    }
    return names;
}

// The record path of a second-family box with the recogniser on its seam.
class SpeechSeams : public RecordPathSeams {
public:
    explicit SpeechSeams(speech::SpeechRecognizer &recognizer) : m_recognizer(recognizer) {}
    std::string RecogniseSpeech(const int16_t *samples, int32_t count) override
    {
        m_recognizer.Feed(samples, count);
        return std::string();
    }

private:
    speech::SpeechRecognizer &m_recognizer;
};

struct SecondFamilyRecordPath {
    explicit SecondFamilyRecordPath(speech::SpeechRecognizer &recognizer) : seams(recognizer) {}
    void HandleBlock(const int16_t *linear)
    {
        uint8_t alaw[60];
        LinearBufferToAlaw(linear, 60, alaw);
        path.HandleBlock(device::RecordedBlock{alaw, linear, linear, 60});
        if (channel.AlawFill() > 512)
            channel.Reset();
    }

    DspChannel channel;
    DialTones dial;
    EventQueue events;
    audio::RecordFileWriter files;
    audio::RecordDataSink sink;
    SpeechSeams seams;
    std::atomic<int32_t> exchange{0};
    RecordPath path{RecordPathParts{channel, dial, events, files, sink, seams, exchange, nullptr}};
};

// One core: the worker and the recording thread share it, as on a small machine.
void SpeechCaptureToResult(benchmark::State &state)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    cpu_set_t before;
    sched_getaffinity(0, sizeof(before), &before);
    sched_setaffinity(0, sizeof(one), &one);
    const int names = static_cast<int>(state.range(0));
    for (auto _ : state) {
        speech::SpeechRecognizer recognizer;
        Listener listener(recognizer);
        SecondFamilyRecordPath recordPath(recognizer);
        recognizer.SetNameList(ManyNames(names).c_str());
        // The lowest threshold, so that every capture gives a result to time.
        if (!Start(recognizer, state, 1))
            break;
        double latency = 0.0;
        double blockCost = 0.0;
        int results = 0;
        int64_t blocks = 0;
        const Samples silence(60, 0);
        for (int n = 0; n < 10; ++n) {
            const Samples utterance = Utterance(kNames[n], 0);
            for (size_t at = 0; at + 60 <= utterance.size(); at += 60)
                recordPath.HandleBlock(utterance.data() + at);
            // The recording thread goes on at its pace, a block every 7.5 ms, while the
            // worker scores.
            const auto deadline = Clock::now() + std::chrono::seconds(2);
            auto next = Clock::now();
            while (!listener.HasResult() && Clock::now() < deadline) {
                const auto start = Clock::now();
                recordPath.HandleBlock(silence.data());
                blockCost += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                ++blocks;
                next += std::chrono::microseconds(7500);
                std::this_thread::sleep_until(next);
            }
            if (!listener.Take(0).empty()) {
                latency += listener.LatencyMilliseconds();
                ++results;
            }
        }
        state.counters["capture_to_result_ms"] = results > 0 ? latency / results : -1.0;
        state.counters["results"] = results;
        state.counters["record_block_us"] = blocks > 0 ? blockCost / double(blocks) : 0.0;
    }
    sched_setaffinity(0, sizeof(before), &before);
}
BENCHMARK(SpeechCaptureToResult)->Arg(10)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
