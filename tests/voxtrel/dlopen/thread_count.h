#pragma once

#include "tests/support/hang_guard.h"

#include <dirent.h>

// Threads of this process, as the system lists them.
inline int ProcessThreadCount()
{
    DIR *folder = opendir("/proc/self/task");
    if (folder == nullptr)
        return -1;
    int count = 0;
    while (dirent *entry = readdir(folder)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(folder);
    return count;
}

#include <chrono>
#include <thread>

// The thread count once it has settled at `expected`, or the last count seen after
// `timeoutMilliseconds`: a thread the system is still tearing down may linger for a moment
// after it was joined when the machine is busy.
inline int SettledThreadCount(int expected, int timeoutMilliseconds = HangGuardMilliseconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    int count = ProcessThreadCount();
    while (count != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = ProcessThreadCount();
    }
    return count;
}
