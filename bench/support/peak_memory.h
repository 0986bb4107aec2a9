#pragma once

#include <sys/resource.h>

#include <fstream>
#include <malloc.h>
#include <string>

// The process's peak resident memory so far, in MiB: a benchmark's own when it runs alone
// (--benchmark_filter).
inline double PeakResidentMebibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in MiB.
inline double StatusMebibytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return static_cast<double>(std::stoll(line.substr(field.size() + 1))) / 1024;
    }
    return 0;
}

// The peak of VmHWM starts again from what the process holds now, freed memory given back.
inline void StartPeakAgain()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The processor time, user and system, of the process (RUSAGE_SELF) or of its ended children
// (RUSAGE_CHILDREN), in seconds.
inline double ProcessorSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
