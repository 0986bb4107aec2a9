#pragma once

// Recognises which of a caller's Chinese names was spoken on the line. The exports set
// the names and start and stop it with the model files; the record path feeds it the
// linear samples of every recorded block. A finished capture goes to the scoring worker,
// so the record path never waits for a scoring; the worker hands an accepted name to the
// word handler. One lock serialises the exports with Feed and with the worker's results;
// Start and Stop also wait for a scoring under way.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "voxtrel/dsp/speech/speech_capture.h"
#include "voxtrel/dsp/speech/speech_model.h"
#include "voxtrel/dsp/speech/speech_names.h"
#include "voxtrel/dsp/speech/speech_scoring_worker.h"
#include "voxtrel/support/event_text.h"

namespace voxtrel::speech {

inline constexpr int kDefaultThreshold = 50;
inline constexpr int kResultPlaces = 3;

class SpeechRecognizer {
public:
    // 1 when at least one name was kept, else 0; the old names go in any case.
    int SetNameList(const char *names);
    // Stops a running recognition; 0 (stopped) without a valid first model. The second
    // model only adds its score when present.
    int Start(int threshold, std::optional<SpeechModel> first, std::optional<SpeechModel> second);
    // Frees the capture, the models and the names; 1.
    int Stop();
    // The name in place 0..2 of the last recognition's order, empty when that entry is
    // no name (a filler) or there is none.
    std::string Result(int index) const;
    // The same as a text kept here, valid until the next recognition, name list or stop.
    const char *ResultText(int index) const;

    // One recorded block. A capture that ends with enough loud blocks goes to the worker,
    // which hands an accepted name to the word handler.
    void Feed(const int16_t *samples, int32_t count);

    // Called on the worker with each accepted name, outside the recogniser's lock.
    using WordHandler = std::function<void(const std::string &word)>;
    void SetWordHandler(WordHandler handler);

    // The recogniser's buffer that speech messages point at: the last word posted, kept
    // while the recogniser lives. The event queue writes it.
    EventText &WordMessageText() { return m_wordMessage; }

    bool Started() const;
    int Threshold() const;
    std::vector<std::string> Names() const;

    // Called with every capture that ends, before it is judged; for tests.
    using CaptureObserver = std::function<void(std::span<const int16_t> samples, int loudBlocks)>;
    void SetCaptureObserver(CaptureObserver observer);

private:
    void StopLocked();
    // On the worker: scores the capture with both model files, stores the order and hands
    // an accepted name on, unless names, start or stop came in between.
    void Recognize(SpeechCaptureJob &job);
    void SetResultsLocked(const std::vector<int> &order);

    // Start and Stop, which end the worker, one at a time.
    std::mutex m_controlLock;
    mutable std::mutex m_lock;
    std::vector<std::string> m_names;
    std::optional<SpeechModel> m_firstModel;
    std::optional<SpeechModel> m_secondModel;
    std::optional<SpeechCapture> m_capture;
    std::vector<int> m_order;
    std::array<std::string, kResultPlaces> m_resultTexts;
    int m_threshold = kDefaultThreshold;
    bool m_started = false;
    // Changes with every name list, start and stop: a capture scored under an older one
    // gives no result.
    uint64_t m_generation = 0;
    CaptureObserver m_captureObserver;
    WordHandler m_wordHandler;
    EventText m_wordMessage;
    // Last: it ends before the members its scoring reads.
    SpeechScoringWorker m_worker;
};

} // namespace voxtrel::speech
