#pragma once

#include <QString>

// Stand-in for the outside updater: reads the newest published version from a configured
// text file and compares it with ours. It only reports; it never starts a program.
struct UpdateCheckResult {
    bool newerAvailable = false;
    QString newestVersion;
    // Set when a configured source could not be read.
    QString error;
};

// `source` is the path of a text file whose first line is a version such as "1.2.0";
// an empty source means no update place is configured (nothing newer).
UpdateCheckResult CheckNewestVersion(const QString &source, const QString &currentVersion);

// Compares dotted version texts number by number ("1.10" is newer than "1.9").
int CompareVersions(const QString &left, const QString &right);
