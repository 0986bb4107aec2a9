/*
 * Runs one thread that passes each submitted capture to the callback given to Start. Submit keeps
 * only the newest job in a one-slot queue under m_lock and wakes the thread; Run empties the slot
 * under the lock and scores without it. Submit drops jobs unless a thread runs and no stop is
 * under way.
 */
#include "voxtrel/dsp/speech/speech_scoring_worker.h"

#include <dlfcn.h>

#include <system_error>

namespace voxtrel::speech {

namespace {

using ScoringHook = void (*)();

ScoringHook HostScoringHook()
{
    static const ScoringHook hook =
        reinterpret_cast<ScoringHook>(dlsym(RTLD_DEFAULT, kSpeechScoringHookSymbol));
    return hook;
}

} // namespace

bool SpeechScoringWorker::Start(Score score)
{
    // Joins any earlier thread first, because assigning to a joinable std::thread terminates the
    // program.
    Stop();
    std::lock_guard<std::mutex> lock(m_lock);
    m_score = std::move(score);
    m_stopping = false;
    m_waiting.reset();
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void SpeechScoringWorker::Submit(SpeechCaptureJob job)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_thread.joinable() || m_stopping)
            return;
        m_waiting = std::move(job);
    }
    m_wake.notify_one();
}

void SpeechScoringWorker::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        m_waiting.reset();
    }
    m_wake.notify_one();
    // Joined without the lock, since Run must take m_lock to see m_stopping and leave.
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_lock);
    m_score = nullptr;
}

void SpeechScoringWorker::Run()
{
    while (true) {
        SpeechCaptureJob job;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_stopping || m_waiting.has_value(); });
            if (m_stopping)
                return;
            job = std::move(*m_waiting);
            m_waiting.reset();
        }
        if (ScoringHook hook = HostScoringHook())
            hook();
        // Called without the lock, so Submit may replace the waiting job during a scoring.
        m_score(job);
    }
}

} // namespace voxtrel::speech
