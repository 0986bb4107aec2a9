#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace voxtrel::platform {

using ThreadProcedure = uint32_t (*)(void *parameter);

// Owns a started thread. Join (or destruction) waits for it to end; called
// from the thread itself it lets the thread go instead of waiting forever.
class ThreadHandle {
public:
    ThreadHandle() = default;
    ~ThreadHandle();
    ThreadHandle(ThreadHandle &&other) noexcept = default;
    ThreadHandle &operator=(ThreadHandle &&other) noexcept;
    ThreadHandle(const ThreadHandle &) = delete;
    ThreadHandle &operator=(const ThreadHandle &) = delete;

    bool Valid() const { return m_thread.joinable(); }
    void Join();

private:
    friend bool StartPlainThread(ThreadProcedure, void *, const char *, uint32_t *,
                                 ThreadHandle &);
    std::thread m_thread;
    // Set, under the library clock, when the thread's procedure returned.
    std::shared_ptr<std::atomic<bool>> m_ended;
};

// Starts procedure(parameter) on a new thread named `name` (15 characters
// at most are kept); false when the system refuses a thread.
bool StartPlainThread(ThreadProcedure procedure, void *parameter, const char *name,
                      uint32_t *threadId, ThreadHandle &handle);

// Threads started through StartPlainThread that have not ended yet.
int RunningThreadCount();

// Stand-in of the multimedia system library's task creation: 0 is success.
using TaskCreateFunction = int (*)(ThreadProcedure procedure, ThreadHandle *handle,
                                   void *parameter);

// The task-creation function when the stand-in library offers it, else null.
TaskCreateFunction FindMultimediaTaskCreate();
// Lets tests take the library's task creation away (and give it back).
void SetMultimediaTaskCreatePresent(bool present);

} // namespace voxtrel::platform
