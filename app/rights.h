#pragma once

#include <QString>

// Tests a right of the operator before a guarded command. Before the main window has been
// shown (SessionStarted false) nothing is refused; afterwards a missing right shows the
// command's own refusal (caption "提示") and returns false.
bool CheckRight(int right, const QString &refusal);
// True when the operator holds the right (rights outside 1 to 43 are never held).
bool HasRight(int right);
