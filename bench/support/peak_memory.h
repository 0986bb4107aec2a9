#pragma once

#include <sys/resource.h>

// The process's peak resident memory so far, in MiB: a benchmark's own when it runs alone
// (--benchmark_filter).
inline double PeakResidentMebibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}
