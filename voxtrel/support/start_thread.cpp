/*
 * Starts library threads through a task-creation function that LoadMultimedia found, when there is
 * one, and as plain threads otherwise. The function pointer is held atomically and shared by all
 * calls.
 */
#include "voxtrel/support/start_thread.h"

#include <atomic>

namespace voxtrel {

namespace {

std::atomic<platform::TaskCreateFunction> taskCreate{nullptr};

} // namespace

bool LoadMultimedia()
{
    // Looked up only while unset. The stored pointer is kept until UnloadMultimedia clears it.
    if (taskCreate.load() == nullptr)
        taskCreate.store(platform::FindMultimediaTaskCreate());
    return taskCreate.load() != nullptr;
}

int StartThread(platform::ThreadProcedure procedure, void *parameter, uint32_t *threadId,
                platform::ThreadHandle *handle)
{
    if (procedure == nullptr || handle == nullptr)
        return 0;
    platform::TaskCreateFunction create = taskCreate.load();
    if (create != nullptr) {
        // This path reports no thread id, so the caller gets 0. The creator signals success by
        // returning 0.
        if (threadId != nullptr)
            *threadId = 0;
        return create(procedure, handle, parameter) == 0 ? 1 : 0;
    }
    return platform::StartPlainThread(procedure, parameter, "voxtrel", threadId, *handle) ? 1 : 0;
}

bool TaskCreateAvailable()
{
    return taskCreate.load() != nullptr;
}

int UnloadMultimedia()
{
    taskCreate.store(nullptr);
    return 1;
}

} // namespace voxtrel
