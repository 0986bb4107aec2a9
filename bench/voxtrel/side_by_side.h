#pragma once

// Timing of our code and its open peer in the same run, on the thread's processor time: a
// shared, busy machine takes the processor away from either now and then, which wall time
// would count.

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

namespace voxtrel::side_by_side {

inline double ThreadSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// Times of real time each side ran over `audioSeconds` of signal per iteration, and the
// ratio of their speeds (above 1: ours is faster). `peer` names the other side's counters.
inline void ReportRealTime(benchmark::State &state, const std::string &peer,
                           double audioSeconds, double ourSeconds, double theirSeconds)
{
    const double audio = audioSeconds * static_cast<double>(state.iterations());
    state.counters["ours_x_realtime"] = audio / ourSeconds;
    state.counters[peer + "_x_realtime"] = audio / theirSeconds;
    state.counters["speed_ratio"] = theirSeconds / ourSeconds;
}

} // namespace voxtrel::side_by_side
