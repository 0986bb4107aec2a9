// Loads, opens, closes and unloads the library many times in one process.
// Every round must leave no thread behind and unload the code; run under
// valgrind it also shows that nothing leaks.

#include <dlfcn.h>

#include <cstdio>

#include "tests/voxtrel/dlopen/thread_count.h"
#include "tests/voxtrel/dlopen_box/host_box.h"
#include "voxtrel/api/voxtrel.h"

namespace {

constexpr int kRounds = 100;

void IgnorePost(TvHostWindow *, uint32_t, uintptr_t, intptr_t)
{
}

bool RunRound(int round, int threadsBefore)
{
    void *library = dlopen(VOXTREL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "round %d: %s\n", round, dlerror());
        return false;
    }
    auto initialize = reinterpret_cast<int (*)(int, int)>(dlsym(library, "TV_InitializeEX"));
    auto disable = reinterpret_cast<int (*)()>(dlsym(library, "TV_Disable"));
    auto registerWindow = reinterpret_cast<int (*)(HWND, int)>(dlsym(library, "TV_RegMsgWnd"));
    bool good = initialize != nullptr && disable != nullptr && registerWindow != nullptr;
    TvHostWindow window{&IgnorePost, nullptr};
    if (good) {
        registerWindow(&window, 0);
        good = initialize(0, 0) == 1;
        // Every other round is unloaded while still open.
        if (round % 2 == 0)
            disable();
    }
    dlclose(library);
    if (dlopen(VOXTREL_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD) != nullptr) {
        std::fprintf(stderr, "round %d: the library stayed loaded\n", round);
        return false;
    }
    int threadsAfter = SettledThreadCount(threadsBefore);
    if (threadsAfter != threadsBefore) {
        std::fprintf(stderr, "round %d: %d threads before, %d after\n", round, threadsBefore,
                     threadsAfter);
        return false;
    }
    if (!good)
        std::fprintf(stderr, "round %d: the box did not open\n", round);
    return good;
}

} // namespace

int main()
{
    HostBox().Plug();
    int threadsBefore = ProcessThreadCount();
    for (int round = 0; round < kRounds; ++round) {
        if (!RunRound(round, threadsBefore))
            return 1;
    }
    std::printf("%d rounds, no thread left\n", kRounds);
    return 0;
}
