#pragma once

#include <QString>

// Copies the digit prompts (wav/0.wav to wav/9.wav) that the home folder lacks from the
// program's resources, owner-only. Returns how many it copied; files there are kept.
int InstallDigitPrompts(const QString &appPath);
