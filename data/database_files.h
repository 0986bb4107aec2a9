#pragma once

#include "data/schema/database_schema.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The database files on disk: the templates in the program folder, the account's copies,
// and opening them (WAL, busy timeout, our SQL functions, schema upgrades).
namespace database_files {

inline constexpr int BusyTimeoutMilliseconds = 5000;

QString FileName(DatabaseFile file);
// The files that an account folder gets from the templates, in the order they are copied.
QStringList AccountDatabaseFileNames();

// "AppPath + SmsAccount + /".
QString AccountFolder(const QString &appPath, const QString &account);

// Makes every missing template in the program folder (the four account files and
// "Assist.dll") from the schema, with its starting rows. Existing files are left alone.
// Throws DatabaseError naming the file that could not be made.
void EnsureTemplates(const QString &programFolder, const QDateTime &now);

// Makes one new database file at `path` (which must not exist) from the schema; the file
// appears whole or not at all. Throws DatabaseError.
void CreateDatabaseFile(DatabaseFile file, const QString &path, const QDateTime &now);

// Copies the template `fileName` of the program folder into the account folder, never over
// an existing file; the copy is owner-only. False when the template is missing or the copy
// fails; true when copied or already there.
bool CopyTemplateFile(const QString &fileName, const QString &programFolder,
                      const QString &accountFolder);

// Makes a missing account folder owner-only and copies the account's templates into it
// ("msglib.dll", "FeastDay.dll", "netlkt.dll", "config.ini", "netlktwx.dll"); an existing
// folder is left unchanged. The text of what failed, empty when all went well.
QString MakeAccountFolder(const QString &programFolder, const QString &account);

// Opens an existing database file of the given kind under the connection name: checks that
// it is a database of this system, switches WAL on, sets the busy timeout, registers the SQL
// functions and upgrades an older schema. Throws DatabaseError naming the file; nothing stays
// open then.
QSqlDatabase OpenDatabaseFile(const QString &connectionName, const QString &path,
                              DatabaseFile file);
// Closes and forgets a connection (safe when it does not exist).
void CloseConnection(const QString &connectionName);

// A connection of this thread for a connection string (the main file's path), opened on
// first use; for forms that make queries of their own on MainConnectionString.
QSqlDatabase ConnectionFor(const QString &connectionString);
void CloseConnectionFor(const QString &connectionString);


int SchemaVersion(const QSqlDatabase &database);

} // namespace database_files
