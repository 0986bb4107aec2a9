#pragma once

#include "core/rights.h"

#include <QString>

// Tests a right of the operator before a guarded command. Before the main window has been
// shown (SessionStarted false) nothing is refused; afterwards a missing right shows the
// command's own refusal (caption "提示", information icon) and returns false.
bool CheckRight(Right right, const QString &refusal);
