/*
 * Exercises the platform layer and the support wrappers built on it: shared sections and named
 * locks seen from a second, forked process, the multimedia timer on a manually advanced and on a
 * real-time timer service, events, thread starting with and without the multimedia task-creation
 * entry, and the folder of the running program. Names come from UniqueName so that concurrent runs
 * and separate tests do not collide. RunInChild turns the child's result into an exit status that
 * the parent asserts on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "voxtrel/platform/event.h"
#include "voxtrel/platform/named_lock.h"
#include "voxtrel/platform/program_folder.h"
#include "voxtrel/platform/thread.h"
#include "voxtrel/platform/timer_service.h"
#include "voxtrel/support/mm_timer.h"
#include "voxtrel/support/shared_section.h"
#include "voxtrel/support/start_thread.h"

namespace {

using namespace voxtrel;

std::string UniqueName(const char *stem)
{
    // The process id separates concurrent runs of the suite and the test name separates tests
    // within one run, e.g. "section-4242-ModesSeenFromTwoProcesses".
    return std::string(stem) + "-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Runs `child` in a forked process and returns its exit status.
template <typename Function>
int RunInChild(Function child)
{
    pid_t pid = fork();
    // _exit ends the child without running atexit handlers or flushing stdio buffers inherited
    // from the parent, so output is not duplicated.
    if (pid == 0)
        _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal yields -1, which fails each status check below, since they all
    // expect 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SharedSection, ModesSeenFromTwoProcesses)
{
    std::string name = UniqueName("section");
    SharedSection owner;
    // In these two tests mode 0 only creates, mode 1 opens or creates, and mode 2 only opens an
    // existing section, as their expectations show.
    ASSERT_TRUE(owner.OpenSection(name.c_str(), 64, 0));
    EXPECT_TRUE(owner.Created());
    // The buffer is filled with 0xFF first so that a read which left it alone would not pass as
    // zero-filled.
    std::vector<uint8_t> content(64, 0xFF);
    ASSERT_EQ(owner.ReadSection(content.data()), 64u); // a new section is zero-filled
    EXPECT_EQ(content, std::vector<uint8_t>(64, 0));

    int status = RunInChild([&name] {
        SharedSection other;
        if (other.OpenSection(name.c_str(), 64, 0))
            return 1; // mode 0 must fail on an existing name
        // The child writes 0x5A bytes that the owner then reads, showing both processes map the
        // same memory.
        if (!other.OpenSection(name.c_str(), 64, 2))
            return 2;
        std::vector<uint8_t> data(64, 0x5A);
        return other.WriteSection(data.data()) == 64 ? 0 : 3;
    });
    ASSERT_EQ(status, 0);
    owner.ReadSection(content.data());
    EXPECT_EQ(content, std::vector<uint8_t>(64, 0x5A));

    status = RunInChild([&name] {
        SharedSection other;
        // Created must be false here because the section already exists.
        if (!other.OpenSection(name.c_str(), 64, 1) || other.Created())
            return 1;
        std::vector<uint8_t> data(64);
        other.ReadSection(data.data()); // mode 1 keeps the content
        return data == std::vector<uint8_t>(64, 0x5A) ? 0 : 2;
    });
    EXPECT_EQ(status, 0);

    // After closing, the object reports no size and no name and reads nothing.
    owner.CloseSection();
    EXPECT_EQ(owner.Size(), 0u);
    EXPECT_STREQ(owner.Name(), "");
    EXPECT_EQ(owner.ReadSection(content.data()), 0u);
}

TEST(SharedSection, RefusesMissingAndTooSmallSections)
{
    std::string name = UniqueName("section");
    SharedSection section;
    // Mode 2 fails because no section of this name exists yet.
    EXPECT_FALSE(section.OpenSection(name.c_str(), 64, 2));
    ASSERT_TRUE(section.OpenSection(name.c_str(), 16, 1));
    EXPECT_TRUE(section.Created());
    SharedSection larger;
    // Opening the existing 16-byte section with a larger size is refused rather than growing it.
    EXPECT_FALSE(larger.OpenSection(name.c_str(), 4096, 2));
    SharedSection same;
    EXPECT_TRUE(same.OpenSection(name.c_str(), 16, 2));
    std::string longName(300, 'n');
    SharedSection truncated;
    // The 300-character name is cut to 255, so a second mode-0 open of the same long name meets
    // the cut name and fails, while the 255-character prefix opens it with mode 2.
    ASSERT_TRUE(truncated.OpenSection(longName.c_str(), 8, 0));
    EXPECT_EQ(std::strlen(truncated.Name()), 255u);
    SharedSection sameLongName;
    EXPECT_FALSE(sameLongName.OpenSection(longName.c_str(), 8, 0));
    EXPECT_TRUE(sameLongName.OpenSection(longName.substr(0, 255).c_str(), 8, 2));
}

TEST(NamedLock, SecondHolderSeesTheFirst)
{
    std::string name = UniqueName("lock");
    platform::NamedLock lock;
    bool existed = true;
    // existed starts true so the test sees Create write false.
    ASSERT_TRUE(lock.Create(name, existed));
    EXPECT_FALSE(existed);
    int status = RunInChild([&name] {
        platform::NamedLock other;
        bool existedBefore = false;
        // While the parent holds the lock, Create fails and reports that the lock existed; the
        // child returns 0 only for that pair.
        return !other.Create(name, existedBefore) && existedBefore ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    lock.Release();
    status = RunInChild([&name] {
        platform::NamedLock other;
        bool existedBefore = true;
        return other.Create(name, existedBefore) && !existedBefore ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    // The lock file is still present after both holders, so the test removes it; unlink succeeding
    // also confirms the folder, user id and name in the path.
    std::string lockFile = platform::NamedLockFolder() + "/voxtrel-" +
                           std::to_string(getuid()) + "-" + name + ".lock";
    EXPECT_EQ(unlink(lockFile.c_str()), 0);
}

// Collects the service time of each tick; service must be set before the timer starts.
struct TimerLog {
    std::vector<int64_t> times;
    platform::TimerService *service = nullptr;
};

void LogTick(uint32_t, uintptr_t user)
{
    // The user value carries the TimerLog address through the callback's integer parameter.
    auto *log = reinterpret_cast<TimerLog *>(user);
    log->times.push_back(log->service->NowMilliseconds());
}

TEST(MmTimer, PeriodicTimerOnTheTestClock)
{
    platform::TimerService service(platform::TimerService::Mode::Manual);
    TimerLog log;
    log.service = &service;
    MmTimer timer(service);
    // A resolution of 0 is raised to kMinimumPeriod.
    timer.SetResolution(0);
    EXPECT_EQ(timer.Resolution(), MmTimer::kMinimumPeriod);
    timer.SetResolution(100);
    EXPECT_EQ(timer.Resolution(), 100u);

    // Mode 0 repeats every 100 ms.
    ASSERT_TRUE(timer.Start(100, 0, &LogTick, reinterpret_cast<uintptr_t>(&log)));
    EXPECT_TRUE(timer.Running());
    service.Advance(99);
    EXPECT_TRUE(log.times.empty());
    // The clock reaches 550, so ticks fall at 100 through 500 and the one at 600 is not yet due.
    service.Advance(451);
    EXPECT_EQ(log.times, (std::vector<int64_t>{100, 200, 300, 400, 500}));
    EXPECT_TRUE(timer.Stop());
    EXPECT_FALSE(timer.Running());
    service.Advance(1000);
    EXPECT_EQ(log.times.size(), 5u);
    // Stopping again reports false since no timer is running.
    EXPECT_FALSE(timer.Stop());
}

TEST(MmTimer, OneShotFiresOnceAndStaysRunningUntilStopped)
{
    platform::TimerService service(platform::TimerService::Mode::Manual);
    TimerLog log;
    log.service = &service;
    {
        MmTimer timer(service);
        // Mode 1 fires once, at 50, and then stays running until it is stopped or restarted.
        ASSERT_TRUE(timer.Start(50, 1, &LogTick, reinterpret_cast<uintptr_t>(&log)));
        service.Advance(500);
        EXPECT_EQ(log.times, (std::vector<int64_t>{50}));
        EXPECT_TRUE(timer.Running());
        // A new start replaces the old timer.
        ASSERT_TRUE(timer.Start(10, 0, &LogTick, reinterpret_cast<uintptr_t>(&log)));
        // Only the replacement timer is pending.
        EXPECT_EQ(service.PendingCount(), 1);
    }
    EXPECT_EQ(service.PendingCount(), 0); // destruction stopped it
    // A null callback is refused.
    EXPECT_FALSE(MmTimer(service).Start(10, 0, nullptr, 0));
}

struct SlowTick {
    // Both events are manual-reset, so entered stays set after the test waits on it; finished
    // counts callbacks that returned.
    platform::Event entered{true};
    platform::Event release{true};
    std::atomic<int> finished{0};
};

void SlowCallback(uint32_t, uintptr_t user)
{
    auto *tick = reinterpret_cast<SlowTick *>(user);
    tick->entered.Set();
    // Blocks the timer callback until the test sets release, with a five-second limit.
    tick->release.Wait(5000);
    tick->finished.fetch_add(1);
}

TEST(MmTimer, RealTimeStopWaitsForARunningCallback)
{
    platform::TimerService service(platform::TimerService::Mode::RealTime);
    SlowTick tick;
    MmTimer timer(service);
    ASSERT_TRUE(timer.Start(1, 1, &SlowCallback, reinterpret_cast<uintptr_t>(&tick)));
    ASSERT_TRUE(tick.entered.Wait(5000));
    std::atomic<bool> stopped{false};
    // Both pointers travel through the thread's single void pointer parameter.
    std::pair<MmTimer *, std::atomic<bool> *> arguments(&timer, &stopped);
    platform::ThreadHandle stopper;
    ASSERT_TRUE(platform::StartPlainThread(
        [](void *parameter) -> uint32_t {
            auto *pair = static_cast<std::pair<MmTimer *, std::atomic<bool> *> *>(parameter);
            pair->first->Stop();
            pair->second->store(true);
            return 0;
        },
        &arguments, "stopper", nullptr,
        stopper));
    // Stop should not have returned yet, since the callback is still waiting on release.
    EXPECT_FALSE(stopped.load());
    tick.release.Set();
    stopper.Join();
    EXPECT_TRUE(stopped.load());
    // As a one-shot that was then stopped, the callback ran exactly once.
    EXPECT_EQ(tick.finished.load(), 1);
}

TEST(Event, ManualAndAutomaticReset)
{
    platform::Event manual(true);
    EXPECT_FALSE(manual.Wait(0));
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));

    // Automatic-reset and initially set: the first wait consumes the signal and the second finds
    // it clear.
    platform::Event automatic(false, true);
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0));
}

uint32_t CountAndSignal(void *parameter)
{
    // Sets the event passed as the parameter so the test can see that the thread ran.
    static_cast<platform::Event *>(parameter)->Set();
    return 0;
}

TEST(StartThread, TaskCreationOrOrdinaryThread)
{
    int before = platform::RunningThreadCount();
    // Runs once with the multimedia task-creation entry available and once without; StartThread
    // must return 1 both ways.
    for (bool present : {true, false}) {
        platform::SetMultimediaTaskCreatePresent(present);
        // Unloading first makes LoadMultimedia look up the entry again under the new setting.
        UnloadMultimedia();
        EXPECT_EQ(LoadMultimedia(), present);
        EXPECT_EQ(TaskCreateAvailable(), present);
        platform::Event done(true);
        platform::ThreadHandle handle;
        uint32_t threadId = 0;
        ASSERT_EQ(StartThread(&CountAndSignal, &done, &threadId, &handle), 1);
        EXPECT_TRUE(handle.Valid());
        EXPECT_TRUE(done.Wait(5000));
        handle.Join();
        EXPECT_FALSE(handle.Valid());
        // After Join, no thread is left over from the start.
        EXPECT_EQ(platform::RunningThreadCount(), before);
        EXPECT_EQ(UnloadMultimedia(), 1);
        EXPECT_FALSE(TaskCreateAvailable());
    }
    // Restores the entry for later tests; a null thread function makes StartThread return 0.
    platform::SetMultimediaTaskCreatePresent(true);
    platform::ThreadHandle handle;
    EXPECT_EQ(StartThread(nullptr, nullptr, nullptr, &handle), 0);
}

TEST(ProgramFolder, IsTheFolderOfThisTest)
{
    std::string folder = platform::HostProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The folder must end in a slash and hold the executable test binary, voxtrel_tests.
    EXPECT_EQ(access((folder + "voxtrel_tests").c_str(), X_OK), 0);
}

} // namespace
