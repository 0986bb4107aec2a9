#include "voxtrel/dsp/speech/speech_recognizer.h"

namespace voxtrel::speech {

int SpeechRecognizer::SetNameList(const char *names)
{
    std::lock_guard lock(m_lock);
    m_names = names == nullptr ? std::vector<std::string>{} : SplitSpeechNames(names);
    m_order.clear();
    return m_names.empty() ? 0 : 1;
}

void SpeechRecognizer::StopLocked()
{
    m_capture.reset();
    m_firstModel.reset();
    m_secondModel.reset();
    m_started = false;
}

int SpeechRecognizer::Start(int threshold, std::optional<SpeechModel> first,
                            std::optional<SpeechModel> second)
{
    std::lock_guard lock(m_lock);
    StopLocked();
    if (!first)
        return 0;
    m_firstModel = std::move(first);
    m_secondModel = std::move(second);
    m_threshold = threshold >= 1 && threshold <= 100 ? threshold : kDefaultThreshold;
    m_capture.emplace();
    m_started = true;
    return 1;
}

int SpeechRecognizer::Stop()
{
    std::lock_guard lock(m_lock);
    if (m_started) {
        StopLocked();
        m_names.clear();
        m_order.clear();
    }
    return 1;
}

std::string SpeechRecognizer::Result(int index) const
{
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= kResultPlaces || index >= static_cast<int>(m_order.size()))
        return {};
    const int entry = m_order[index];
    if (entry < 0 || entry >= static_cast<int>(m_names.size()))
        return {};
    return m_names[entry];
}

bool SpeechRecognizer::Feed(const int16_t *samples, int32_t count)
{
    std::lock_guard lock(m_lock);
    if (!m_started || m_names.empty() || !m_capture)
        return false;
    if (m_capture->Feed(samples, count) != SpeechCapture::Step::Ended)
        return false;
    if (m_captureObserver)
        m_captureObserver(m_capture->Samples(), m_capture->LoudBlocks());
    bool accepted = false;
    if (m_capture->LoudBlocks() >= kMinimumLoudBlocks)
        accepted = Recognize();
    m_capture->Clear();
    return accepted;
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

} // namespace voxtrel::speech
