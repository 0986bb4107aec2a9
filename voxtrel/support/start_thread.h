#pragma once

#include <cstdint>

#include "voxtrel/platform/thread.h"

namespace voxtrel {

// Loads the multimedia system library's task creation once; true when found.
bool LoadMultimedia();
// Starts a thread as a multimedia task when task creation was found, else as
// an ordinary thread; 1 when it started, else 0.
int StartThread(platform::ThreadProcedure procedure, void *parameter, uint32_t *threadId,
                platform::ThreadHandle *handle);
bool TaskCreateAvailable();
// Forgets the task-creation function and frees the library.
int UnloadMultimedia();

} // namespace voxtrel
