/*
 * Starts named threads and owns them through ThreadHandle, counting the running ones and telling
 * the library clock about each. StartPlainThread registers the thread with the clock before it
 * exists. The thread enters the clock first, runs its procedure, marks itself ended under the
 * clock, then leaves. Join waits on that mark under a driven clock before joining, so the host can
 * let time pass for the ending thread.
 */
#include "voxtrel/platform/thread.h"

#include <atomic>
#include <pthread.h>
#include <string>
#include <system_error>

#include "voxtrel/platform/clock.h"

namespace voxtrel::platform {

namespace {

std::atomic<int> runningThreads{0};
std::atomic<uint32_t> nextThreadId{1};
std::atomic<bool> taskCreatePresent{true};

int CreateMultimediaTask(ThreadProcedure procedure, ThreadHandle *handle, void *parameter)
{
    if (handle == nullptr)
        return 1;
    uint32_t threadId = 0;
    // The thread id written here is dropped; the caller gets only the handle and the result code,
    // 0 on success.
    return StartPlainThread(procedure, parameter, "voxtrel-task", &threadId, *handle) ? 0 : 1;
}

} // namespace

ThreadHandle::~ThreadHandle()
{
    Join();
}

ThreadHandle &ThreadHandle::operator=(ThreadHandle &&other) noexcept
{
    if (this != &other) {
        Join();
        m_thread = std::move(other.m_thread);
        m_ended = std::move(other.m_ended);
    }
    return *this;
}

void ThreadHandle::Join()
{
    if (!m_thread.joinable())
        return;
    // std::thread::join from the thread itself fails, so the thread is detached instead.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
        return;
    }
    // Under a driven clock the thread may need time to pass before it ends.
    Clock &clock = LibraryClock();
    if (clock.Driven() && m_ended != nullptr) {
        std::shared_ptr<std::atomic<bool>> ended = m_ended;
        clock.WaitUntil(-1, [ended] { return ended->load(); }, nullptr);
    }
    m_thread.join();
    m_ended.reset();
}

bool StartPlainThread(ThreadProcedure procedure, void *parameter, const char *name,
                      uint32_t *threadId, ThreadHandle &handle)
{
    if (procedure == nullptr)
        return false;
    // Any thread the handle still holds is joined first, since assigning over a joinable
    // std::thread terminates the process.
    handle.Join();
    std::string threadName = name != nullptr ? std::string(name).substr(0, 15) : "voxtrel";
    runningThreads.fetch_add(1);
    Clock &clock = LibraryClock();
    int64_t ordinal = clock.RegisterThread();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    try {
        handle.m_thread = std::thread([procedure, parameter, threadName, ordinal, ended] {
            Clock &threadClock = LibraryClock();
            threadClock.EnterThread(ordinal);
            pthread_setname_np(pthread_self(), threadName.c_str());
            procedure(parameter);
            runningThreads.fetch_sub(1);
            threadClock.Change([ended] { ended->store(true); });
            threadClock.LeaveThread();
        });
    } catch (const std::system_error &) {
        // When std::thread cannot start, the clock's registration is cancelled and the count is
        // undone.
        clock.CancelThread(ordinal);
        runningThreads.fetch_sub(1);
        return false;
    }
    handle.m_ended = ended;
    if (threadId != nullptr)
        *threadId = nextThreadId.fetch_add(1);
    return true;
}

int RunningThreadCount()
{
    return runningThreads.load();
}

TaskCreateFunction FindMultimediaTaskCreate()
{
    return taskCreatePresent.load() ? &CreateMultimediaTask : nullptr;
}

void SetMultimediaTaskCreatePresent(bool present)
{
    taskCreatePresent.store(present);
}

} // namespace voxtrel::platform
