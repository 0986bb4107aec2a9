/*
 * Picks the library's clock once and routes the free time functions through it. On first use, a
 * driven clock exported by the host process under kDrivenClockSymbol wins; otherwise a
 * function-local steady clock serves. SleepMilliseconds sleeps on the system when the clock is not
 * driven. Under a driven clock it waits on a condition that never holds, so it returns only when
 * driven time reaches the deadline.
 */
#include "voxtrel/platform/clock.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace voxtrel::platform {

namespace {

// The system's steady clock. Its waits are never used: the library's own
// primitives wait on their own locks while the clock is not driven.
class SteadyClock : public Clock {
public:
    bool Driven() const override { return false; }
    int64_t NowMilliseconds() override
    {
        auto since = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    }
    void Change(const Action &change) override { change(); }
    // Polls `ready` once a millisecond, and a negative deadline polls without limit; `take` runs
    // after the condition held, with no lock taken around either.
    bool WaitUntil(int64_t deadline, const Condition &ready, const Action &take) override
    {
        while (!ready()) {
            if (deadline >= 0 && NowMilliseconds() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (take)
            take();
        return true;
    }
    int64_t RegisterThread() override { return 0; }
    void EnterThread(int64_t) override {}
    void LeaveThread() override {}
    void CancelThread(int64_t) override {}
};

Clock &ChooseClock()
{
    using Factory = Clock *(*)();
    // RTLD_DEFAULT searches the global symbol scope, so the factory is found only when the process
    // or a library it loaded exports it.
    void *symbol = dlsym(RTLD_DEFAULT, kDrivenClockSymbol);
    if (symbol != nullptr) {
        Clock *driven = reinterpret_cast<Factory>(symbol)();
        if (driven != nullptr)
            return *driven;
    }
    static SteadyClock steady;
    return steady;
}

} // namespace

Clock &LibraryClock()
{
    // The function-local static makes the choice on the first call and keeps it for the process.
    static Clock &clock = ChooseClock();
    return clock;
}

int64_t NowMilliseconds()
{
    return LibraryClock().NowMilliseconds();
}

void SleepMilliseconds(int64_t milliseconds)
{
    if (milliseconds <= 0)
        return;
    Clock &clock = LibraryClock();
    if (!clock.Driven()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    // The condition never holds, so WaitUntil returns only at the deadline; for example, now 1000
    // and 50 ms give a deadline of 1050.
    clock.WaitUntil(clock.NowMilliseconds() + milliseconds, [] { return false; }, nullptr);
}

} // namespace voxtrel::platform
