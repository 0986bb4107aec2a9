#pragma once

#include "core/backup_schedule.h"

#include <QString>

// Backups of the account's main database ("netlkt.dll") and putting one back.
namespace database_backup {

class BackupAbandonment;

// The fixed backup folder "Quenlow短信数据备份/" in the user's home, with a trailing "/".
QString FixedBackupFolder();
// The folder with a trailing "/" (a "\" counts as one).
QString WithTrailingSeparator(const QString &folder);

// The current account's config.ini, which holds the schedule.
QString AccountConfigFile();
// The schedule keys of the account's config.ini; missing keys keep the defaults, and `dbfs`
// is taken as `missingMode` when absent.
TelvoroBackupSchedule ReadBackupSchedule(const QString &configFile, int missingMode = -1);
// Reads the current account's schedule into BackupSchedule.
void LoadBackupSchedule();
// Writes the schedule into the account's config.ini. Throws DatabaseError when it cannot.
void SaveBackupSchedule(const TelvoroBackupSchedule &schedule);

// A consistent snapshot of the account's main database (the last commit, even while another
// connection writes) as `folder` + account + "/" + TimestampText() + ".ddat"; a name taken in
// the same second gets "-2", "-3"... Folders are made owner-only, the file is owner-only.
// Returns the file's path; throws DatabaseError saying why it failed. With `abandonment`,
// another thread may give the backup up: it then fails and leaves no file.
QString BackupAccountDatabase(const QString &folder, BackupAbandonment *abandonment = nullptr);
// The backup of the schedule: into `dbps` (the fixed folder when empty) and, with `zscbf`,
// into the fixed folder too. Throws DatabaseError naming every copy that failed.
void BackupDatabase(BackupAbandonment *abandonment = nullptr);

// Throws DatabaseError saying why `path` is not a main database of this system that this
// program can open (another kind of file, a newer schema, a damaged file). The file is not
// changed.
void CheckRestoreFile(const QString &path);
// Puts the backup `path` in place of the account's main database: checks it, backs up the
// current file, closes every connection, then replaces the file by a rename in the account
// folder. On failure it throws DatabaseError, leaves the current file in place and opens the
// databases again. The caller ends the process after a success.
void RestoreDatabase(const QString &path);

} // namespace database_backup
