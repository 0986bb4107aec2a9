#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace voxtrel::speech {

// The thread that scores finished captures, so that the recording thread never waits for
// a scoring. One capture waits at most: a newer one replaces it. Start and Stop come from
// the recogniser's callers, Submit from the recording thread.
// A finished capture and the recogniser's generation (names, start) it was made under.
struct SpeechCaptureJob {
    std::vector<int16_t> samples;
    uint64_t generation = 0;
};

class SpeechScoringWorker {
public:
    using Score = std::function<void(SpeechCaptureJob &job)>;

    SpeechScoringWorker() = default;
    ~SpeechScoringWorker() { Stop(); }
    SpeechScoringWorker(const SpeechScoringWorker &) = delete;
    SpeechScoringWorker &operator=(const SpeechScoringWorker &) = delete;

    // Starts the thread that hands each capture to `score`; false when no thread starts.
    bool Start(Score score);
    // Hands a capture over and returns at once.
    void Submit(SpeechCaptureJob job);
    // Drops a waiting capture, waits for a scoring under way and ends the thread.
    void Stop();
    bool Running() const { return m_thread.joinable(); }

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<SpeechCaptureJob> m_waiting;
    bool m_stopping = false;
    Score m_score;
    std::thread m_thread;
};

// The name of the C function a test host may export: the worker calls it before each
// scoring, so that a test can hold the worker inside one.
constexpr const char *kSpeechScoringHookSymbol = "voxtrel_speech_scoring_hook";

} // namespace voxtrel::speech
