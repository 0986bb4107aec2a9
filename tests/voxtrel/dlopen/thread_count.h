#pragma once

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
