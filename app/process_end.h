#pragma once

#include <functional>

// Ends the process at once: no exit prompt, no backup, nothing more saved.
void EndProcessNow();
// Replaces what EndProcessNow does (tests); nullptr puts the real end back.
void setProcessEndHandler(std::function<void()> handler);
