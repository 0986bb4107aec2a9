#pragma once

#include <QString>

// Start with the desktop session: the XDG autostart entry "QuenlowSMS.desktop" in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart when unset).
QString AutostartEntryPath();
// True when the entry exists and starts exactly this program (path compared without case).
bool AutostartEntryStarts(const QString &programPath);
// Writes the entry for the program with its home folder, or removes it. False on failure.
bool WriteAutostartEntry(const QString &programPath, const QString &homeFolder);
bool RemoveAutostartEntry();
