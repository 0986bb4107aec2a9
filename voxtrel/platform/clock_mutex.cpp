/*
 * Locks with a plain std::mutex, or under a driven clock with a flag changed only through the
 * clock, so a blocked lock() counts as a clock wait and time can move on for the holder.
 */
#include "voxtrel/platform/clock_mutex.h"

#include "voxtrel/platform/clock.h"

namespace voxtrel::platform {

ClockMutex::ClockMutex() : m_clock(LibraryClock())
{
}

void ClockMutex::lock()
{
    if (!m_clock.Driven()) {
        m_mutex.lock();
        return;
    }
    m_clock.WaitUntil(
        -1, [this] { return !m_held.load(); }, [this] { m_held.store(true); });
}

bool ClockMutex::try_lock()
{
    if (!m_clock.Driven())
        return m_mutex.try_lock();
    bool taken = false;
    m_clock.Change([this, &taken] {
        if (!m_held.load()) {
            m_held.store(true);
            taken = true;
        }
    });
    return taken;
}

void ClockMutex::unlock()
{
    if (!m_clock.Driven()) {
        m_mutex.unlock();
        return;
    }
    m_clock.Change([this] { m_held.store(false); });
}

} // namespace voxtrel::platform
