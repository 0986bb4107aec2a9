#pragma once

#include <cstdint>
#include <functional>

namespace voxtrel::platform {

// The library's one clock. Every timed wait of the library reads it: timers,
// the device threads' pauses, retry and reopen waits, sleeps and the waits on
// a caller's thread. By default it is the system's steady clock; a test host
// offers a driven clock instead, under which time moves only when the host
// moves it and the library's threads run one at a time.
class Clock {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    virtual ~Clock() = default;

    virtual bool Driven() const = 0;
    virtual int64_t NowMilliseconds() = 0;

    // Driven clocks only. Runs `change` under the clock's lock: state that a
    // wait's condition reads is changed here, so no waiter misses it.
    virtual void Change(const Action &change) = 0;
    // Waits until `ready` holds (then `take` runs under the lock too) or the
    // clock reaches `deadline` (negative: no limit). True when ready. On a
    // thread that is not the library's (the host's own), the clock moves on
    // by itself while every library thread waits.
    virtual bool WaitUntil(int64_t deadline, const Condition &ready, const Action &take) = 0;

    // A library thread is about to start: its ordinal, which the new thread
    // hands to EnterThread before anything else. LeaveThread is its last call.
    virtual int64_t RegisterThread() = 0;
    virtual void EnterThread(int64_t ordinal) = 0;
    virtual void LeaveThread() = 0;
    // The registered thread could not be started.
    virtual void CancelThread(int64_t ordinal) = 0;
};

// The name of the C function a test host exports to offer its driven clock;
// it returns a Clock that the host owns and keeps alive.
constexpr const char *kDrivenClockSymbol = "voxtrel_driven_clock";

// The clock the library uses: the host's driven clock when it offers one,
// else the steady clock. Chosen once.
Clock &LibraryClock();

int64_t NowMilliseconds();
// Sleeps on the library clock.
void SleepMilliseconds(int64_t milliseconds);

} // namespace voxtrel::platform
