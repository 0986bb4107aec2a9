/*
 * Drives time for tests so that a run repeats exactly. Library threads register for an ordinal and
 * count as running until they block in WaitUntil; only when no thread counts as running does
 * GrantLocked wake the waiting thread with the lowest ordinal whose condition holds or whose
 * deadline passed, running its take under the lock first. The host moves time with Advance or by
 * waiting: each step rounds time up to the next 10 ms, runs the step listeners, then grants
 * threads until none is eligible. Shared state is edited through Change, so edits and grants share
 * one lock.
 */
#include "voxtrel/device/emulator/driven_clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace voxtrel::device {

namespace {

// The ordinal of the library thread running here; 0 on the host's threads.
thread_local int64_t threadOrdinal = 0;

// A wait of the host that never ends would step time for ever; an hour of
// clock is far beyond any wait of the library.
constexpr int64_t kHostWaitLimit = 3600 * 1000;

} // namespace

int64_t DrivenClock::NowMilliseconds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

int DrivenClock::RunningThreads()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

void DrivenClock::AddStepListener(const void *owner, StepListener listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners.push_back({owner, std::move(listener)});
}

void DrivenClock::RemoveStepListener(const void *owner)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_listeners, [owner](const Listener &entry) { return entry.owner == owner; });
}

bool DrivenClock::Eligible(const Waiter &waiter) const
{
    return (*waiter.ready)() || (waiter.deadline >= 0 && m_now >= waiter.deadline);
}

// ready is evaluated again at grant time under the lock; false here means the thread wakes because
// its deadline passed. take runs before the thread wakes, so no other thread can consume what it
// saw.
void DrivenClock::GrantLocked()
{
    if (m_running > 0)
        return;
    Waiter *first = nullptr;
    for (Waiter *waiter : m_waiters) {
        if (waiter->granted || (first != nullptr && waiter->ordinal > first->ordinal))
            continue;
        if (Eligible(*waiter))
            first = waiter;
    }
    if (first == nullptr)
        return;
    first->result = (*first->ready)();
    if (first->result && first->take != nullptr && *first->take)
        (*first->take)();
    first->granted = true;
    ++m_running;
    first->granting.notify_one();
}

bool DrivenClock::QuiescentLocked() const
{
    if (m_running > 0)
        return false;
    return std::none_of(m_waiters.begin(), m_waiters.end(), [this](const Waiter *waiter) {
        return !waiter->granted && Eligible(*waiter);
    });
}

// Each pass grants one thread and sleeps until it waits again or leaves, both of which notify
// m_changed.
void DrivenClock::SettleLocked(std::unique_lock<std::mutex> &lock)
{
    while (!QuiescentLocked()) {
        GrantLocked();
        m_changed.wait(lock);
    }
}

void DrivenClock::StepLocked()
{
    // Rounds up to the next multiple of 10: 23 becomes 30, and 30 becomes 40.
    m_now = (m_now.load() / kStepMilliseconds + 1) * kStepMilliseconds;
    for (Listener &listener : m_listeners)
        listener.step(m_now.load());
    GrantLocked();
    m_changed.notify_all();
}

void DrivenClock::Advance(int64_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Negative amounts only settle. From 0, Advance(25) steps to 10, 20 and 30.
    int64_t target = m_now.load() + std::max<int64_t>(milliseconds, 0);
    SettleLocked(lock);
    while (m_now < target) {
        StepLocked();
        SettleLocked(lock);
    }
}

void DrivenClock::Settle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    SettleLocked(lock);
}

void DrivenClock::Change(const Action &change)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    change();
    GrantLocked();
    m_changed.notify_all();
}

int DrivenClock::EndOfWaitLocked(int64_t deadline, const Condition &ready, const Action &take)
{
    if (ready()) {
        if (take)
            take();
        return 1;
    }
    return deadline >= 0 && m_now >= deadline ? 0 : -1;
}

bool DrivenClock::WaitUntil(int64_t deadline, const Condition &ready, const Action &take)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A host wait first lets library threads run, and steps time itself only when they all wait.
    if (threadOrdinal == 0) {
        // The host's own thread: time moves on by itself while it waits.
        int64_t start = m_now.load();
        for (;;) {
            int end = EndOfWaitLocked(deadline, ready, take);
            if (end >= 0)
                return end == 1;
            if (!QuiescentLocked()) {
                GrantLocked();
                m_changed.wait(lock);
                continue;
            }
            // Only host waits without a deadline are limited; a deadline ends the wait at the
            // first step reaching it.
            if (deadline < 0 && m_now - start > kHostWaitLimit) {
                std::fprintf(stderr, "driven clock: a host wait never ends\n");
                std::abort();
            }
            StepLocked();
        }
    }
    int end = EndOfWaitLocked(deadline, ready, take);
    if (end >= 0)
        return end == 1;
    Waiter waiter;
    waiter.deadline = deadline;
    waiter.ready = &ready;
    waiter.take = &take;
    waiter.ordinal = threadOrdinal;
    m_waiters.push_back(&waiter);
    // The waiter lives on this stack frame and stops counting as running; GrantLocked counts it
    // running again before waking it, and it removes itself from m_waiters before returning.
    --m_running;
    GrantLocked();
    m_changed.notify_all();
    waiter.granting.wait(lock, [&waiter] { return waiter.granted; });
    std::erase(m_waiters, &waiter);
    return waiter.result;
}

// Counting the thread as running from registration keeps grants from starting before it first
// waits; ordinals go 1, 2, 3 in registration order and set grant priority.
int64_t DrivenClock::RegisterThread()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_running;
    return m_nextOrdinal++;
}

void DrivenClock::EnterThread(int64_t ordinal)
{
    threadOrdinal = ordinal;
}

void DrivenClock::LeaveThread()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    threadOrdinal = 0;
    --m_running;
    GrantLocked();
    m_changed.notify_all();
}

void DrivenClock::CancelThread(int64_t)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_running;
    GrantLocked();
    m_changed.notify_all();
}

} // namespace voxtrel::device
