#pragma once

// Recognises which of a caller's Chinese names was spoken on the line. The exports set
// the names and start and stop it with the model files; the record path feeds it the
// linear samples of every recorded block. One lock serialises the exports with Feed.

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

    // One recorded block; true when it completed an accepted word (Result(0)).
    bool Feed(const int16_t *samples, int32_t count);

    bool Started() const;
    int Threshold() const;
    std::vector<std::string> Names() const;

    // Called with every capture that ends, before it is judged; for tests.
    using CaptureObserver = std::function<void(std::span<const int16_t> samples, int loudBlocks)>;
    void SetCaptureObserver(CaptureObserver observer);

private:
    void StopLocked();
    // Scores the capture against the entries and fills m_order; true when accepted.
    // Runs under the lock; the capture is cleared afterwards.
    bool Recognize();

    mutable std::mutex m_lock;
    std::vector<std::string> m_names;
    std::optional<SpeechModel> m_firstModel;
    std::optional<SpeechModel> m_secondModel;
    std::optional<SpeechCapture> m_capture;
    std::vector<int> m_order;
    int m_threshold = kDefaultThreshold;
    bool m_started = false;
    CaptureObserver m_captureObserver;
};

} // namespace voxtrel::speech
