/*
 * Runs one-shot and periodic callbacks at millisecond deadlines. In real-time mode they run on a
 * service thread timed by the library clock; in manual mode they run on whichever thread calls
 * Advance. All members share m_timers, m_manualNow and the firing state under m_mutex. FireOneDue
 * is the one place that pops the earliest due timer, reschedules or drops it, and calls back with
 * the lock released. Notify and WaitForChange form a pair: they use the clock's Change and
 * WaitUntil with the m_generation counter when the clock is driven, and the condition variable
 * otherwise.
 */
#include "voxtrel/platform/timer_service.h"

#include <chrono>
#include <limits>

#include "voxtrel/platform/clock.h"

namespace voxtrel::platform {

TimerService::TimerService(Mode mode) : m_mode(mode)
{
    // Only real-time mode gets a clock. In manual mode m_clock stays null, and both Driven and
    // NowLocked rely on that.
    if (mode == Mode::RealTime)
        m_clock = &LibraryClock();
}

bool TimerService::Driven() const
{
    return m_clock != nullptr && m_clock->Driven();
}

void TimerService::Notify()
{
    // When driven, the change goes through the clock by bumping m_generation, which waiters
    // compare with the value they saw. Otherwise waiters sleep on m_changed, which carries no
    // counter.
    if (Driven())
        m_clock->Change([this] { m_generation.fetch_add(1); });
    else
        m_changed.notify_all();
}

void TimerService::WaitForChange(std::unique_lock<std::mutex> &lock, uint64_t seen,
                                 int64_t deadline)
{
    // Without a driven clock this is a single wait that may return early or spuriously, so every
    // caller loops and rechecks its own condition.
    if (!Driven()) {
        if (deadline < 0)
            m_changed.wait(lock);
        else
            m_changed.wait_for(lock, std::chrono::milliseconds(deadline - NowLocked()));
        return;
    }
    // The mutex is released while the clock waits, so other threads can Notify. It is taken again
    // before returning, as the callers expect; they pass -1 when no timer is pending.
    lock.unlock();
    m_clock->WaitUntil(
        deadline, [this, seen] { return m_generation.load() != seen; }, nullptr);
    lock.lock();
}

TimerService::~TimerService()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so RunThread sees it on its next check and Start refuses new timers
        // from then on.
        m_stopping = true;
        m_timers.clear();
    }
    // Wakes the thread, which could otherwise sleep until a deadline that no longer exists, or
    // indefinitely, and keep the join below waiting.
    Notify();
    if (m_thread.joinable())
        m_thread.join();
}

TimerService &TimerService::Global()
{
    static TimerService service(Mode::RealTime);
    return service;
}

int64_t TimerService::NowLocked() const
{
    if (m_mode == Mode::Manual)
        return m_manualNow;
    return m_clock->NowMilliseconds();
}

int64_t TimerService::NowMilliseconds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return NowLocked();
}

uint32_t TimerService::Start(uint32_t delayMilliseconds, bool periodic, Callback callback,
                             uintptr_t user)
{
    if (callback == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return 0;
    // Ids wrap around and skip 0, which Start returns for failure.
    uint32_t id = m_nextId++;
    if (m_nextId == 0)
        m_nextId = 1;
    Timer timer;
    timer.deadline = NowLocked() + delayMilliseconds;
    // A periodic timer of period 0 would fire without end at one instant.
    timer.period = delayMilliseconds == 0 ? 1 : delayMilliseconds;
    timer.periodic = periodic;
    timer.callback = callback;
    timer.user = user;
    m_timers[id] = timer;
    // The thread starts with the first timer in real-time mode. The ordinal is obtained here,
    // before the thread exists, and handed to it for EnterThread.
    if (m_mode == Mode::RealTime && !m_thread.joinable()) {
        int64_t ordinal = m_clock->RegisterThread();
        m_thread = std::thread([this, ordinal] {
            m_clock->EnterThread(ordinal);
            RunThread();
            m_clock->LeaveThread();
        });
    }
    Notify();
    return id;
}

bool TimerService::Kill(uint32_t timerId)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    bool found = m_timers.erase(timerId) > 0;
    // A callback that kills its own timer runs on the firing thread, so it must not wait for
    // itself. Any other caller waits until that firing has ended.
    while (m_firingId == timerId && m_firingThread != std::this_thread::get_id())
        WaitForChange(lock, m_generation.load(), -1);
    return found;
}

int TimerService::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_timers.size());
}

bool TimerService::FireOneDue(std::unique_lock<std::mutex> &lock, int64_t until)
{
    auto earliest = m_timers.end();
    // Finds the earliest deadline by a linear scan. On ties the lower id wins, because the map
    // runs in id order and only a strictly earlier deadline replaces the current pick.
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (earliest == m_timers.end() || it->second.deadline < earliest->second.deadline)
            earliest = it;
    }
    if (earliest == m_timers.end() || earliest->second.deadline > until)
        return false;

    uint32_t id = earliest->first;
    // Copied, because the entry may be erased or changed while the lock is released for the
    // callback.
    Timer timer = earliest->second;
    // In manual mode time jumps to the deadline being fired, so NowMilliseconds inside the
    // callback reads that time.
    if (m_mode == Mode::Manual && timer.deadline > m_manualNow)
        m_manualNow = timer.deadline;
    if (timer.periodic) {
        int64_t next = timer.deadline + timer.period;
        int64_t now = NowLocked();
        // Missed periods are skipped rather than fired in a burst. Deadline 100, period 10 and now
        // 135 give next 110, which is behind, so the timer is set to 145.
        earliest->second.deadline = next < now ? now + timer.period : next;
    } else {
        m_timers.erase(earliest);
    }

    m_firingId = id;
    m_firingThread = std::this_thread::get_id();
    lock.unlock();
    timer.callback(id, timer.user);
    lock.lock();
    m_firingId = 0;
    m_firingThread = std::thread::id();
    Notify();
    return true;
}

void TimerService::Advance(int64_t milliseconds)
{
    if (m_mode != Mode::Manual || milliseconds < 0)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    int64_t target = m_manualNow + milliseconds;
    // Each firing may add or kill timers, so the earliest is looked up again each time. From 0,
    // Advance(50) with a periodic timer due at 20 (period 20) fires at 20 and 40, leaves it due at
    // 60 and sets time to 50.
    while (FireOneDue(lock, target)) {
    }
    m_manualNow = target;
}

void TimerService::RunThread()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (FireOneDue(lock, NowLocked()))
            continue;
        int64_t next = std::numeric_limits<int64_t>::max();
        for (const auto &entry : m_timers) {
            if (entry.second.deadline < next)
                next = entry.second.deadline;
        }
        // Sleeps until the earliest deadline, or until a Start, a firing or the destructor signals
        // a change.
        WaitForChange(lock, m_generation.load(),
                      next == std::numeric_limits<int64_t>::max() ? -1 : next);
    }
}

} // namespace voxtrel::platform
