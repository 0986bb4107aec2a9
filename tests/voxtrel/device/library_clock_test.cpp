/*
 * Checks that the library's clock, timers, timed waits and sleeps all run on the driven clock of
 * this test program, so time passes in driven steps rather than real time. The library reaches
 * that clock through the hook in the driven host. These tests confirm it reached the same object,
 * and that each time-based service fires or wakes at exact driven milliseconds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "tests/voxtrel/device/driven_host.h"
#include "voxtrel/platform/clock.h"
#include "voxtrel/platform/event.h"
#include "voxtrel/platform/thread.h"
#include "voxtrel/support/mm_timer.h"

namespace {

using namespace voxtrel;

TEST(LibraryClock, IsTheHostsDrivenClock)
{
    // The library clock is the very object TestClock returns, so an advance of 250 shows up
    // exactly in platform::NowMilliseconds.
    EXPECT_EQ(&platform::LibraryClock(), &TestClock());
    int64_t start = platform::NowMilliseconds();
    TestClock().Advance(250);
    EXPECT_EQ(platform::NowMilliseconds(), start + 250);
}

TEST(LibraryClock, TimersFireOnTheDrivenClock)
{
    // The timer callback lambda captures nothing, so it reaches its log through a static, which is
    // cleared first in case the test runs more than once.
    static std::vector<int64_t> fired;
    fired.clear();
    MmTimer periodic;
    MmTimer oneShot;
    auto note = [](uint32_t, uintptr_t) { fired.push_back(TestClock().NowMillisecondsLocked()); };
    int64_t start = TestClock().NowMilliseconds();
    // A periodic timer every 100 ms and a 250 ms one-shot run over 1000 ms. The periodic timer
    // fires at each tick from 100 to 1000 and the one-shot fires once, so the expected list holds
    // the ten ticks with 250 placed after 200.
    ASSERT_TRUE(periodic.Start(100, 0, note, 0));
    ASSERT_TRUE(oneShot.Start(250, 1, note, 0));
    TestClock().Advance(1000);
    periodic.Stop();
    std::vector<int64_t> expected;
    for (int64_t tick = 100; tick <= 1000; tick += 100) {
        expected.push_back(start + tick);
        if (tick == 200)
            expected.push_back(start + 250);
    }
    EXPECT_EQ(fired, expected);
    TestClock().Advance(1000);
    EXPECT_EQ(fired.size(), expected.size()) << "nothing fires after Stop";
}

struct Waiting {
    platform::Event event{true};
    std::atomic<int64_t> wokeAt{-1};
    std::atomic<bool> set{false};
};

// Thread body: waits up to 500 ms on the event, then records whether it was set and the driven
// time it woke at.
uint32_t WaitForTheEvent(void *user)
{
    auto *waiting = static_cast<Waiting *>(user);
    waiting->set.store(waiting->event.Wait(500));
    waiting->wokeAt.store(platform::NowMilliseconds());
    return 0;
}

// Nothing sets the event, so the wait runs its full 500 ms. At 490 the thread has not woken. At
// 500 it wakes at exactly start + 500, and Wait reports false.
TEST(LibraryClock, TimedWaitsOfLibraryThreadsEndOnTheClock)
{
    Waiting waiting;
    platform::ThreadHandle thread;
    int64_t start = TestClock().NowMilliseconds();
    ASSERT_TRUE(platform::StartPlainThread(&WaitForTheEvent, &waiting, "waiter", nullptr, thread));
    TestClock().Advance(490);
    EXPECT_EQ(waiting.wokeAt.load(), -1);
    TestClock().Advance(10);
    EXPECT_EQ(waiting.wokeAt.load(), start + 500);
    EXPECT_FALSE(waiting.set.load());
    thread.Join();
}

// A sleep on the test's own thread advances the driven clock by exactly the 1230 ms asked.
TEST(LibraryClock, AHostSleepMovesTheClockByItself)
{
    int64_t start = TestClock().NowMilliseconds();
    platform::SleepMilliseconds(1230);
    EXPECT_EQ(TestClock().NowMilliseconds(), start + 1230);
}

} // namespace
