#pragma once

#include <QDate>
#include <QString>

// When the account's main database is backed up on leaving the program, and where to. Read
// from the account's config.ini at the main window's first show and by the backup dialog.
struct TelvoroBackupSchedule {
    // 0 always, 1 on the ticked weekdays, 2 on one day of the month, else only by hand.
    int dbfs = -1;
    // Monday to Sunday.
    bool dbz1 = false;
    bool dbz2 = false;
    bool dbz3 = false;
    bool dbz4 = false;
    bool dbz5 = false;
    bool dbz6 = false;
    bool dbz7 = false;
    // Day of the month minus 1.
    int dbhs = -1;
    // The backup folder; empty means the fixed folder in the user's home.
    QString dbps;
    // Also back up into the fixed folder.
    bool zscbf = false;

    // Whether a backup is due when leaving on `day`.
    bool IsBackupDay(const QDate &day) const;
};

inline TelvoroBackupSchedule BackupSchedule;
