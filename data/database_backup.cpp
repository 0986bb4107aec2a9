/*
 * Backs up, checks and restores the account's main database, and reads and writes the backup
 * schedule in the account's config.ini. A backup copies the live file with VACUUM INTO into a
 * hidden partial file inside the account's subfolder of the backup folder. It then renames that
 * file to a free timestamped .ddat name, and BackupAbandonment lets another thread cancel it. A
 * restore validates the chosen file on a temporary copy and backs up the current database. It then
 * copies the chosen file beside the live one, closes the data modules' connections and renames the
 * copy over the live file.
 */
#include "data/database_backup.h"

#include "data/backup_abandonment.h"

#include "core/ini_file.h"
#include "core/private_files.h"
#include "core/session.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/database_failure.h"
#include "data/database_files.h"
#include "data/schema/database_schema.h"
#include "data/sql_statement.h"
#include "data/timestamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace database_backup {

namespace {

// Every schedule key lives in this one INI section.
const QString Section = QStringLiteral("system");

QString mainDatabaseFile()
{
    return database_files::AccountFolder(Session.AppPath, Session.SmsAccount)
        + database_files::FileName(DatabaseFile::Main);
}

QString uniqueConnectionName(const char *purpose)
{
    // A fresh UUID makes each name unique, so concurrent backups or checks never share a Qt
    // connection name or a temporary file name. purpose only labels it.
    return QStringLiteral("%1-%2").arg(QLatin1String(purpose),
                                       QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// Runs `work` on a connection of its own to `path`, closed again whatever happens.
template <typename Work>
void withConnection(const QString &path, const char *purpose, Work work,
                    const QString &moreOptions = QString())
{
    // The connection is closed on both the normal and the exception path, and catch (...) rethrows
    // after closing, so work may throw anything.
    const QString name = uniqueConnectionName(purpose);
    try {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        // moreOptions is appended as it is, so it must start with its own ";" separator, as
        // ";QSQLITE_OPEN_URI" does below.
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1")
                                       .arg(database_files::BusyTimeoutMilliseconds)
                                   + moreOptions);
        if (!database.open())
            throw DatabaseFailure(QStringLiteral("无法打开数据库文件"), database.lastError());
        work(database);
    } catch (...) {
        database_files::CloseConnection(name);
        throw;
    }
    database_files::CloseConnection(name);
}

// The first free name of `base` + suffix + ".ddat" in `folder`.
QString freeBackupName(const QString &folder, const QString &base)
{
    // With base.ddat and base-2.ddat taken, the result is base-3.ddat. Another file may appear
    // before the rename, and the caller's rename loop then picks again.
    QString path = folder + base + QStringLiteral(".ddat");
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = folder + base + QStringLiteral("-%1.ddat").arg(number);
    return path;
}

// The tables and columns (as "table.column") that a main database of `version` must hold
// and `database` lacks; what later versions added is left to the upgrade on opening.
QStringList missingStructure(const QSqlDatabase &database, const DatabaseFileSchema &schema,
                             int version)
{
    // A file without a version still needs what the first version had.
    version = std::max(version, 1);
    QStringList missing;
    // Tables newer than version are skipped. A table for which table_info returns no columns does
    // not exist and is reported whole, without its columns.
    for (const TableDefinition &table : schema.tables) {
        if (table.since > version)
            continue;
        QSqlQuery info =
            RunStatement(database, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table.name));
        QStringList present;
        // Column 1 of table_info holds the column's name.
        while (info.next())
            present << info.value(1).toString();
        if (present.isEmpty()) {
            missing << table.name;
            continue;
        }
        for (const ColumnDefinition &column : table.columns) {
            // Column names compare without case, as SQLite's own names do.
            if (column.since <= version && !present.contains(column.name, Qt::CaseInsensitive))
                missing << table.name + u'.' + column.name;
        }
    }
    return missing;
}

QString listed(const QStringList &names)
{
    // At most ten names are shown: with 14 missing, the text is the first ten joined by "、" and
    // then the count 14.
    constexpr int Shown = 10;
    const QString list = names.mid(0, Shown).join(QStringLiteral("、"));
    if (names.size() > Shown)
        return list + QStringLiteral(" 等 %1 项").arg(names.size());
    return list;
}

void removeDatabaseSideFiles(const QString &path)
{
    // SQLite keeps the write-ahead log, shared memory and rollback journal beside the database
    // file under these suffixes.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

QString AccountConfigFile()
{
    return database_files::AccountFolder(Session.AppPath, Session.SmsAccount)
        + QStringLiteral("config.ini");
}

QString FixedBackupFolder()
{
    // The fixed folder sits in the user's home directory and always ends with "/".
    return WithTrailingSeparator(QDir::homePath()) + QStringLiteral("Quenlow短信数据备份/");
}

QString WithTrailingSeparator(const QString &folder)
{
    // Either separator counts, so a path already ending in "\" gets no second one.
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

// missingMode is the dbfs value when that key is absent. Each day flag defaults to false, dbhs to
// -1 and dbps to empty.
TelvoroBackupSchedule ReadBackupSchedule(const QString &fileName, int missingMode)
{
    const IniFile ini(fileName);
    TelvoroBackupSchedule schedule;
    schedule.dbfs = ini.readInteger(Section, QStringLiteral("dbfs"), missingMode);
    // Pointers let one loop fill dbz1 to dbz7 from the keys of the same names: day index 0 reads
    // dbz1.
    bool *days[] = {&schedule.dbz1, &schedule.dbz2, &schedule.dbz3, &schedule.dbz4,
                    &schedule.dbz5, &schedule.dbz6, &schedule.dbz7};
    for (int day = 0; day < 7; ++day)
        *days[day] = ini.readBool(Section, QStringLiteral("dbz%1").arg(day + 1), false);
    schedule.dbhs = ini.readInteger(Section, QStringLiteral("dbhs"), -1);
    schedule.dbps = ini.readString(Section, QStringLiteral("dbps"), QString());
    schedule.zscbf = ini.readBool(Section, QStringLiteral("zscbf"), false);
    return schedule;
}

void LoadBackupSchedule()
{
    // Replaces the whole global BackupSchedule from the current account's file, with missingMode
    // at its default argument.
    BackupSchedule = ReadBackupSchedule(AccountConfigFile());
}

void SaveBackupSchedule(const TelvoroBackupSchedule &schedule)
{
    IniFile ini(AccountConfigFile());
    ini.writeInteger(Section, QStringLiteral("dbfs"), schedule.dbfs);
    const bool days[] = {schedule.dbz1, schedule.dbz2, schedule.dbz3, schedule.dbz4,
                         schedule.dbz5, schedule.dbz6, schedule.dbz7};
    for (int day = 0; day < 7; ++day)
        ini.writeBool(Section, QStringLiteral("dbz%1").arg(day + 1), days[day]);
    ini.writeInteger(Section, QStringLiteral("dbhs"), schedule.dbhs);
    // A false result is taken as a line break in dbps. The throw comes before updateFile, so
    // updateFile runs only when every write before it succeeded.
    if (!ini.writeString(Section, QStringLiteral("dbps"), schedule.dbps))
        throw DatabaseError(QStringLiteral("备份路径不能含有换行：%1").arg(schedule.dbps));
    ini.writeBool(Section, QStringLiteral("zscbf"), schedule.zscbf);
    if (!ini.updateFile())
        throw DatabaseError(ini.errorString());
}

QString BackupAccountDatabase(const QString &folder, BackupAbandonment *abandonment)
{
    // An empty folder would put the backup at the root of the file system, a relative one
    // wherever the program happened to start.
    if (folder.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("备份路径为空，请选择一个备份文件夹。"));
    if (!QDir::isAbsolutePath(folder)) {
        throw DatabaseError(
            QStringLiteral("备份路径必须是完整的文件夹路径（以“/”开头）：%1").arg(folder));
    }
    const QString source = mainDatabaseFile();
    if (!QFileInfo(source).isFile())
        throw DatabaseError(QStringLiteral("数据库文件不存在：%1").arg(source));
    // Each account's backups go into a subfolder named after the account.
    const QString target = WithTrailingSeparator(folder) + Session.SmsAccount + u'/';
    if (!MakePrivateFolder(target))
        throw DatabaseError(QStringLiteral("无法建立文件夹：%1").arg(target));

    // The snapshot is written under a name of its own and renamed once it is whole. That file
    // is made here and SQLite only opens it ("mode=rw"): once the backup is given up and the
    // file removed, nothing makes it again.
    BackupAbandonment own;
    // Without a caller's object, a local one is used that nothing else can abandon. The steps
    // below are the same either way.
    BackupAbandonment &guard = abandonment ? *abandonment : own;
    // The partial name starts with "." and carries a UUID, so it cannot clash with a finished
    // .ddat name or with another backup's partial file.
    const QString partial = target + QStringLiteral(".") + uniqueConnectionName("backup");
    const QString givenUp = QStringLiteral("备份已放弃，没有留下文件");
    try {
        if (!guard.makePartial(partial)) {
            // A refusal caused by abandon reports the fixed given-up text. Otherwise errno from
            // the failed open says why.
            if (guard.abandoned())
                throw DatabaseError(givenUp);
            throw DatabaseError(QStringLiteral("无法建立备份文件：%1（%2）")
                                    .arg(partial, QString::fromLocal8Bit(std::strerror(errno))));
        }
        // The path becomes a percent-encoded file URI, so characters such as "?" or "#" in the
        // folder name do not end the path early. QSQLITE_OPEN_URI makes SQLite read it as a URI.
        const QString partialUri =
            QUrl::fromLocalFile(partial).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
        withConnection(
            source, "backup",
            [&](QSqlDatabase &database) {
                // VACUUM INTO writes a consistent copy of the source, committed WAL content
                // included, on a separate connection, leaving the data modules' connections as
                // they are.
                RunStatement(database, QStringLiteral("VACUUM INTO ?"), {partialUri});
            },
            QStringLiteral(";QSQLITE_OPEN_URI"));
        if (!MakeOwnerOnly(partial))
            throw DatabaseError(QStringLiteral("无法设置文件权限：%1").arg(partial));
        QString path;
        // The rename runs inside finish under the abandonment lock, so abandon either removes the
        // partial file first or waits until it has been renamed. abandon removes only partial
        // paths, so a renamed backup stays.
        const bool finished = guard.finish([&] {
            path = freeBackupName(target, TimestampText());
            // QFile::rename will not overwrite an existing target, so a name taken since
            // freeBackupName fails the rename and the loop picks a new free name. A failure while
            // the target is still absent is a write error.
            while (!QFile::rename(partial, path)) {
                if (!QFileInfo::exists(path))
                    throw DatabaseError(QStringLiteral("无法写入备份文件：%1").arg(path));
                path = freeBackupName(target, TimestampText());
            }
        });
        // This is false only when abandon ran first, and the partial file is then already removed.
        if (!finished)
            throw DatabaseError(givenUp);
        return path;
    } catch (const DatabaseError &error) {
        // Removes the partial file when a DatabaseError is thrown, the rename loop's included.
        // After abandon, the file is already gone.
        QFile::remove(partial);
        // Once the backup is abandoned, the given-up text replaces the actual message. Either way,
        // target, the account's backup folder, is appended.
        throw DatabaseError(QStringLiteral("%1（%2）")
                                .arg(guard.abandoned() ? givenUp : error.message(), target));
    }
}

void BackupDatabase(BackupAbandonment *abandonment)
{
    QStringList failures;
    // An empty dbps means the fixed folder in the home directory.
    const QString folder =
        BackupSchedule.dbps.isEmpty() ? FixedBackupFolder() : BackupSchedule.dbps;
    // A failure here is collected rather than thrown, so the extra copy in the fixed folder below
    // is still attempted.
    try {
        BackupAccountDatabase(folder, abandonment);
    } catch (const DatabaseError &error) {
        failures << error.message();
    }
    // When dbps is empty, both copies land in the same folder under different free names.
    if (BackupSchedule.zscbf) {
        try {
            BackupAccountDatabase(FixedBackupFolder(), abandonment);
        } catch (const DatabaseError &error) {
            failures << error.message();
        }
    }
    // Throws when either backup failed, even if the other succeeded, with one line per failure.
    if (!failures.isEmpty())
        throw DatabaseError(failures.join(u'\n'));
}

// Checks the file from cheapest to dearest: a readable regular file, then the SQLite header and
// application id, then, on a temporary copy, the schema version, integrity and required structure.
// The first failed check throws DatabaseError.
void CheckRestoreFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw DatabaseError(QStringLiteral("无法读取文件：%1").arg(path));
    const DatabaseFileSchema &schema = SchemaOf(DatabaseFile::Main);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("无法读取文件：%1").arg(path));
    // An SQLite header is 100 bytes, so a shorter file cannot be a database.
    const QByteArray header = file.read(100);
    file.close();
    // The header names the kind of file: SQLite's magic and our application id (offset 68).
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3")))
        throw DatabaseError(QStringLiteral("不是本系统的数据库备份文件：%1").arg(path));
    const auto byteAt = [&](int offset) { return quint32(quint8(header.at(offset))); };
    // The application id is a big-endian 32-bit integer in bytes 68 to 71, read as signed: bytes
    // 00 00 01 02 give 258.
    const qint64 applicationId =
        qint32(byteAt(68) << 24 | byteAt(69) << 16 | byteAt(70) << 8 | byteAt(71));
    if (applicationId != schema.applicationId)
        throw DatabaseError(QStringLiteral("不是本系统的会员数据库备份文件：%1").arg(path));

    // The content is checked on a copy, so that nothing SQLite does touches the chosen file.
    const QString copy = QDir::tempPath() + u'/' + uniqueConnectionName("restore-check");
    if (!QFile::copy(path, copy))
        throw DatabaseError(QStringLiteral("无法读取文件：%1").arg(path));
    try {
        withConnection(copy, "restore-check", [&](QSqlDatabase &database) {
            QSqlQuery version = RunStatement(database, QStringLiteral("PRAGMA user_version"));
            // A file never given a version has user_version 0, which missingStructure raises to 1.
            const int fileVersion = version.next() ? version.value(0).toInt() : 0;
            // Only files newer than the schema are refused. Older ones pass and are left to the
            // upgrade on opening.
            if (fileVersion > schema.version) {
                throw DatabaseError(
                    QStringLiteral("备份文件由较新版本的程序建立：%1").arg(path));
            }
            QSqlQuery check = RunStatement(database, QStringLiteral("PRAGMA integrity_check"));
            // integrity_check returns the single row "ok" for a sound file, otherwise one row per
            // problem.
            if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
                throw DatabaseError(QStringLiteral("备份文件已损坏：%1").arg(path));
            const QStringList missing = missingStructure(database, schema, fileVersion);
            if (!missing.isEmpty()) {
                throw DatabaseError(
                    QStringLiteral("备份文件缺少程序需要的数据表或字段（%1）：%2")
                        .arg(path, listed(missing)));
            }
        });
    } catch (const DatabaseError &error) {
        QFile::remove(copy);
        // The check's connection may leave -wal, -shm or -journal files beside the copy, and they
        // are removed with it.
        removeDatabaseSideFiles(copy);
        // SQLite's own words for a file it cannot read at all.
        if (error.message().contains(path))
            throw;
        // Messages from the checks above already contain path and are rethrown as they are.
        // Anything else, such as an open failure, is wrapped as a damaged file with its own text
        // in brackets.
        throw DatabaseError(QStringLiteral("备份文件已损坏：%1（%2）").arg(path, error.message()));
    }
    QFile::remove(copy);
    removeDatabaseSideFiles(copy);
}

void RestoreDatabase(const QString &path)
{
    // Validation comes first, so a bad file leaves the current database and its connections
    // untouched.
    CheckRestoreFile(path);
    const QString current = mainDatabaseFile();
    const QString accountFolder = database_files::AccountFolder(Session.AppPath,
                                                                Session.SmsAccount);
    // The current database is backed up before anything changes, and a failure there stops the
    // restore. With no current file, nothing is backed up.
    if (QFileInfo::exists(current)) {
        try {
            BackupAccountDatabase(BackupSchedule.dbps.isEmpty() ? FixedBackupFolder()
                                                                : BackupSchedule.dbps);
        } catch (const DatabaseError &error) {
            throw DatabaseError(QStringLiteral("无法先备份当前数据库：%1").arg(error.message()));
        }
    }

    // The copy is placed in the account folder itself, so the final rename stays within one file
    // system and replaces the live file in one step.
    const QString incoming = accountFolder + QStringLiteral(".") + uniqueConnectionName("restore");
    if (!QFile::copy(path, incoming)) {
        throw DatabaseError(QStringLiteral("无法复制备份文件到：%1").arg(accountFolder));
    }
    MakeOwnerOnly(incoming);

    // Used only when the rename fails, to reopen the data modules on the old file. It does nothing
    // when dmSMS is null.
    auto reopen = [] {
        if (!dmSMS)
            return;
        try {
            dmSMS->OpenDatabases();
            if (DataModule1)
                DataModule1->DataModuleCreate();
        } catch (const DatabaseError &) {
            // The caller reports the restore's own failure; the databases stay closed.
        }
    };
    // Every data module connection is closed before the file is replaced, so none of them keeps
    // the old file open.
    if (dmSMS)
        dmSMS->CloseDatabases();
    // Closing the last connection folds the journal into the file; what is left is stale.
    removeDatabaseSideFiles(current);
    // On success the databases stay closed, since this function does not reopen them.
    if (::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(current).constData())
        != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        // The copy is removed and the old file, still in place, is reopened before the error is
        // thrown.
        QFile::remove(incoming);
        reopen();
        throw DatabaseError(QStringLiteral("无法替换数据库文件：%1（%2）").arg(current, reason));
    }
}

} // namespace database_backup
