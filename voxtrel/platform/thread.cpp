#include "voxtrel/platform/thread.h"

#include <atomic>
#include <pthread.h>
#include <string>
#include <system_error>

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
    }
    return *this;
}

void ThreadHandle::Join()
{
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

bool StartPlainThread(ThreadProcedure procedure, void *parameter, const char *name,
                      uint32_t *threadId, ThreadHandle &handle)
{
    if (procedure == nullptr)
        return false;
    handle.Join();
    std::string threadName = name != nullptr ? std::string(name).substr(0, 15) : "voxtrel";
    runningThreads.fetch_add(1);
    try {
        handle.m_thread = std::thread([procedure, parameter, threadName] {
            pthread_setname_np(pthread_self(), threadName.c_str());
            procedure(parameter);
            runningThreads.fetch_sub(1);
        });
    } catch (const std::system_error &) {
        runningThreads.fetch_sub(1);
        return false;
    }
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
