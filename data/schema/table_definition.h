#pragma once

#include "data/schema/column_kind.h"

#include <QString>
#include <QStringList>

#include <vector>

// One column of a table. `since` is the schema version that added it, so an older file
// gets it by ALTER TABLE when it is opened.
struct ColumnDefinition {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    bool autoNumber = false;
    // Compared without case, as names were before (login, group and level names).
    bool noCase = false;
    // A date-time that the database fills with the local time when a row leaves it out.
    bool defaultNow = false;
    // The most characters a writer stores (0: no limit); longer texts are cut to it.
    int maxLength = 0;
    // Text to read rather than a value that names something: a remark, an address, the
    // contents of a message or a log line. Grids give it the room left, where names stay whole.
    bool freeText = false;
    int since = 1;
};

struct IndexDefinition {
    QString name;
    QStringList columns;
    int since = 1;
    // Orders the texts without case, so that "= ? COLLATE NOCASE" can use it.
    bool noCase = false;
};

// One table of a database file, in the one place that knows its columns and their kinds.
struct TableDefinition {
    QString name;
    std::vector<ColumnDefinition> columns;
    std::vector<IndexDefinition> indexes;
    int since = 1;

    const ColumnDefinition *findColumn(const QString &column) const;
};

// Short builders that keep the table lists readable.
namespace schema_columns {
ColumnDefinition AutoNumber(const QString &name);
ColumnDefinition MoneyColumn(const QString &name, int since = 1);
ColumnDefinition IntegerColumn(const QString &name, int since = 1);
ColumnDefinition RealColumn(const QString &name, int since = 1);
ColumnDefinition DateTimeColumn(const QString &name, int since = 1);
ColumnDefinition StampColumn(const QString &name, int since = 1);
ColumnDefinition YesNoColumn(const QString &name, int since = 1);
ColumnDefinition TextColumn(const QString &name, int since = 1);
ColumnDefinition NameColumn(const QString &name, int since = 1);
// A text column whose writers keep at most `maxLength` characters.
ColumnDefinition ShortTextColumn(const QString &name, int maxLength, int since = 1);
// The text column as a text to read (ColumnDefinition::freeText).
ColumnDefinition FreeText(ColumnDefinition column);
} // namespace schema_columns

// "CREATE TABLE ..." with every column of the table (used for new files and new tables).
QString CreateTableSql(const TableDefinition &table);
// The column as it appears inside CREATE TABLE or ALTER TABLE ... ADD COLUMN.
QString ColumnSql(const ColumnDefinition &column);
QString CreateIndexSql(const TableDefinition &table, const IndexDefinition &index);
