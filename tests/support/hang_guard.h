#pragma once

#include <chrono>

// How long a test waits for what should come (a program's start or end, a window, a reply, a
// flag set by the event loop) before it calls it a hang. Only a guard: what it waits for takes
// well under a second, or a few seconds, on a quiet machine, and a test passes however loaded
// the machine is, so this is far above what the slowest, busiest machine needs. A wait that is
// meant to run out (nothing may come) keeps its own short time.
inline constexpr int HangGuardMilliseconds = 120000;
inline constexpr std::chrono::milliseconds HangGuard{HangGuardMilliseconds};
