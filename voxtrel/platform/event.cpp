/*
 * Implements Event on two paths, chosen on each call by whether the library clock is driven. Under
 * a driven clock the flag is changed and waited on through Change and WaitUntil; otherwise a mutex
 * and condition variable guard it.
 */
#include "voxtrel/platform/event.h"

#include <chrono>

#include "voxtrel/platform/clock.h"

namespace voxtrel::platform {

Event::Event(bool manualReset, bool initiallySet)
    : m_clock(LibraryClock()), m_manualReset(manualReset), m_set(initiallySet)
{
}

void Event::Set()
{
    if (m_clock.Driven()) {
        m_clock.Change([this] { m_set.store(true); });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set.store(true);
    }
    // A manual-reset event releases every waiter; an automatic one wakes a single waiter, which
    // clears the flag.
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void Event::Reset()
{
    if (m_clock.Driven()) {
        m_clock.Change([this] { m_set.store(false); });
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set.store(false);
}

bool Event::IsSet() const
{
    return m_set.load();
}

bool Event::Wait(int64_t timeoutMilliseconds)
{
    if (m_clock.Driven()) {
        int64_t deadline =
            timeoutMilliseconds < 0 ? -1 : m_clock.NowMilliseconds() + timeoutMilliseconds;
        return m_clock.WaitUntil(
            deadline, [this] { return m_set.load(); },
            [this] {
                // Clearing inside `take`, under the clock's lock, lets only one waiter of an
                // automatic event see it set.
                if (!m_manualReset)
                    m_set.store(false);
            });
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    auto isSet = [this] { return m_set.load(); };
    if (timeoutMilliseconds < 0)
        m_changed.wait(lock, isSet);
    else if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), isSet))
        return false;
    if (!m_manualReset)
        m_set.store(false);
    return true;
}

} // namespace voxtrel::platform
