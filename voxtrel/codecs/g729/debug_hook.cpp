/*
 * Keeps one process-wide diagnostic hook in an atomic pointer and calls it, when set, for each
 * report.
 */
#include "voxtrel/codecs/g729/debug_hook.h"

#include <atomic>

namespace voxtrel::g729 {

namespace {
std::atomic<DebugHook> installedHook{nullptr};
}

void SetDebugHook(DebugHook hook)
{
    installedHook.store(hook);
}

void ReportDebug(const char *message)
{
    if (const DebugHook hook = installedHook.load())
        hook(message);
}

} // namespace voxtrel::g729
