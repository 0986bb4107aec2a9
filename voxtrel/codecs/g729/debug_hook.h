#pragma once

// Diagnostics of the G.729 coder (the LSP stability warnings) go to a hook, never to
// standard output. Without a hook they are dropped.

namespace voxtrel::g729 {

using DebugHook = void (*)(const char *message);

// Installs the hook for every coder state; nullptr removes it.
void SetDebugHook(DebugHook hook);
void ReportDebug(const char *message);

} // namespace voxtrel::g729
