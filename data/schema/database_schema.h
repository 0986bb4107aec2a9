#pragma once

#include "data/schema/column_kind.h"
#include "data/schema/table_definition.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The five database files of the program.
enum class DatabaseFile {
    Main,    // "netlkt.dll": members, calls, sales, logs, settings
    Wx,      // "netlktwx.dll": voice-SMS, conference and web-message logs
    MsgLib,  // "msglib.dll": phrase library
    Holiday, // "FeastDay.dll": holidays
    Assist,  // "Assist.dll": number regions, one file for all accounts
};

// A step that a new schema version needs beyond new tables and columns (moving rows...).
struct UpgradeStep {
    int version = 0;
    std::function<void(QSqlDatabase &database)> run;
};

// Everything the program knows about one database file.
//
// To extend a file: add the table (with `since` = the new version) or the column (with
// `since` = the new version) to its list, raise `version`, and add an UpgradeStep only when
// rows must change. Opening an older file then adds what is missing and keeps every row.
struct DatabaseFileSchema {
    DatabaseFile file = DatabaseFile::Main;
    QString fileName;
    // Written into the file header; a file with another id is not a database of this system.
    qint32 applicationId = 0;
    int version = 1;
    std::vector<TableDefinition> tables;
    std::vector<UpgradeStep> upgrades;
    // The rows a fresh template starts with.
    std::function<void(QSqlDatabase &database, const QDateTime &now)> fillTemplate;

    const TableDefinition *findTable(const QString &table) const;
};

const DatabaseFileSchema &SchemaOf(DatabaseFile file);
const std::vector<DatabaseFile> &AllDatabaseFiles();

// The kind of a column of a table of the given file; nothing when the table or column is
// unknown.
std::optional<ColumnKind> ColumnKindOf(DatabaseFile file, const QString &table,
                                       const QString &column);
// The kind of a result column whose table is not known for sure: the tables named first
// are asked first, then every table of the file whose column of that name has one kind.
std::optional<ColumnKind> ResultColumnKind(DatabaseFile file, const QStringList &tableHints,
                                           const QString &column);
// Whether a result column, asked as ResultColumnKind asks, holds free text.
bool ResultColumnIsFreeText(DatabaseFile file, const QStringList &tableHints,
                            const QString &column);

// The table lists of each file (one definition per table).
std::vector<TableDefinition> MainTables();
std::vector<TableDefinition> WxTables();
std::vector<TableDefinition> MsgLibTables();
std::vector<TableDefinition> HolidayTables();
std::vector<TableDefinition> AssistTables();

// The starting rows of each template.
void FillMainTemplate(QSqlDatabase &database, const QDateTime &now);
void FillMsgLibTemplate(QSqlDatabase &database, const QDateTime &now);
void FillHolidayTemplate(QSqlDatabase &database, const QDateTime &now);
void FillAssistTemplate(QSqlDatabase &database, const QDateTime &now);
