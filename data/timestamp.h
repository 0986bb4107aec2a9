#pragma once

#include <QString>

// The program clock's date-time as digits only: "yyyyMMddhhmmss", or "yyyyMMdd" at exactly
// midnight. Used in backup names, bill numbers, default card numbers and file names.
QString TimestampText();
// The program's version as "major.minor.release.build"; empty when it has none.
QString GetAppVersionText();
