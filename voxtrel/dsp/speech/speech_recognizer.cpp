/*
 * Keeps the recogniser's state under m_lock, and uses m_controlLock so that only one Start or Stop
 * runs at a time. Feed runs on the record path: it passes blocks to the capture and, when a
 * capture ends with enough loud blocks, submits a copy tagged with the current generation to the
 * worker. Each name list, start and stop bumps m_generation, so a scoring of an older capture
 * publishes nothing.
 */
#include "voxtrel/dsp/speech/speech_recognizer.h"

namespace voxtrel::speech {

int SpeechRecognizer::SetNameList(const char *names)
{
    std::lock_guard lock(m_lock);
    m_names = names == nullptr ? std::vector<std::string>{} : SplitSpeechNames(names);
    // The old results index the old list, so they are cleared with it.
    SetResultsLocked({});
    ++m_generation;
    return m_names.empty() ? 0 : 1;
}

void SpeechRecognizer::StopLocked()
{
    m_capture.reset();
    m_started = false;
    ++m_generation;
}

int SpeechRecognizer::Start(int threshold, std::optional<SpeechModel> first,
                            std::optional<SpeechModel> second)
{
    std::lock_guard control(m_controlLock);
    {
        std::lock_guard lock(m_lock);
        StopLocked();
    }
    // Called outside m_lock because the worker's Recognize takes that lock and Stop waits for it
    // to finish.
    m_worker.Stop();
    {
        std::lock_guard lock(m_lock);
        // The models change only after the worker has ended, because Recognize reads them without
        // the lock.
        m_firstModel.reset();
        m_secondModel.reset();
        if (!first)
            return 0;
        m_firstModel = std::move(first);
        m_secondModel = std::move(second);
        // Out-of-range values fall back to the default: 0 or 101 give 50, while 100 stays 100.
        m_threshold = threshold >= 1 && threshold <= 100 ? threshold : kDefaultThreshold;
    }
    if (!m_worker.Start([this](SpeechCaptureJob &job) { Recognize(job); })) {
        std::lock_guard lock(m_lock);
        // m_started is still false from StopLocked, so Feed ignores blocks.
        m_firstModel.reset();
        m_secondModel.reset();
        return 0;
    }
    std::lock_guard lock(m_lock);
    m_capture.emplace();
    m_started = true;
    return 1;
}

int SpeechRecognizer::Stop()
{
    std::lock_guard control(m_controlLock);
    bool wasStarted = false;
    {
        std::lock_guard lock(m_lock);
        wasStarted = m_started;
        StopLocked();
    }
    // Waits for a scoring under way, which then gives no result.
    m_worker.Stop();
    std::lock_guard lock(m_lock);
    m_firstModel.reset();
    m_secondModel.reset();
    if (wasStarted) {
        m_names.clear();
        SetResultsLocked({});
    }
    return 1;
}

std::string SpeechRecognizer::Result(int index) const
{
    return ResultText(index);
}

const char *SpeechRecognizer::ResultText(int index) const
{
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= kResultPlaces)
        return "";
    return m_resultTexts[static_cast<size_t>(index)].c_str();
}

void SpeechRecognizer::SetResultsLocked(const std::vector<int> &order)
{
    m_order = order;
    for (int place = 0; place < kResultPlaces; ++place) {
        // Places past the order, and filler entries, get empty text: names {A, B} with order {3,
        // 0, 1} give "", A, B.
        const int entry = place < static_cast<int>(order.size()) ? order[place] : -1;
        m_resultTexts[static_cast<size_t>(place)] =
            entry >= 0 && entry < static_cast<int>(m_names.size()) ? m_names[entry] : "";
    }
}

void SpeechRecognizer::Feed(const int16_t *samples, int32_t count)
{
    std::lock_guard lock(m_lock);
    if (!m_started || m_names.empty() || !m_capture)
        return;
    if (m_capture->Feed(samples, count) != SpeechCapture::Step::Ended)
        return;
    // The observer runs under m_lock, so it must not call the recogniser's locking methods.
    if (m_captureObserver)
        m_captureObserver(m_capture->Samples(), m_capture->LoudBlocks());
    if (m_capture->LoudBlocks() >= kMinimumLoudBlocks) {
        const auto captured = m_capture->Samples();
        m_worker.Submit({std::vector<int16_t>(captured.begin(), captured.end()), m_generation});
    }
    // The capture is cleared whether or not it was submitted, so the next capture starts empty.
    m_capture->Clear();
}

bool SpeechRecognizer::Started() const
{
    std::lock_guard lock(m_lock);
    return m_started;
}

int SpeechRecognizer::Threshold() const
{
    std::lock_guard lock(m_lock);
    return m_threshold;
}

std::vector<std::string> SpeechRecognizer::Names() const
{
    std::lock_guard lock(m_lock);
    return m_names;
}

void SpeechRecognizer::SetCaptureObserver(CaptureObserver observer)
{
    std::lock_guard lock(m_lock);
    m_captureObserver = std::move(observer);
}

void SpeechRecognizer::SetWordHandler(WordHandler handler)
{
    std::lock_guard lock(m_lock);
    m_wordHandler = std::move(handler);
}

} // namespace voxtrel::speech
