/*
 * Builds the column definitions for the table lists and turns table, column and index definitions
 * into SQLite CREATE statements. Most builders in schema_columns go through make, which sets name,
 * kind and since, and then set one extra flag or limit. FreeText instead sets freeText on a column
 * that is already built. ColumnSql maps one column to its declaration, CreateTableSql joins the
 * declarations of all columns, and CreateIndexSql writes an index over quoted column names.
 */
#include "data/schema/table_definition.h"

// Returns a pointer into columns for the first name that matches without regard to case, or
// nullptr when none does. The pointer stays valid only while the vector is not changed.
const ColumnDefinition *TableDefinition::findColumn(const QString &column) const
{
    for (const ColumnDefinition &definition : columns) {
        if (definition.name.compare(column, Qt::CaseInsensitive) == 0)
            return &definition;
    }
    return nullptr;
}

namespace schema_columns {

namespace {

ColumnDefinition make(const QString &name, ColumnKind kind, int since)
{
    ColumnDefinition column;
    column.name = name;
    column.kind = kind;
    column.since = since;
    return column;
}

} // namespace

// Always since version 1, whatever the table's since.
ColumnDefinition AutoNumber(const QString &name)
{
    ColumnDefinition column = make(name, ColumnKind::Integer, 1);
    column.autoNumber = true;
    return column;
}

ColumnDefinition MoneyColumn(const QString &name, int since)
{
    return make(name, ColumnKind::Money, since);
}

ColumnDefinition IntegerColumn(const QString &name, int since)
{
    return make(name, ColumnKind::Integer, since);
}

ColumnDefinition RealColumn(const QString &name, int since)
{
    return make(name, ColumnKind::Real, since);
}

ColumnDefinition DateTimeColumn(const QString &name, int since)
{
    return make(name, ColumnKind::DateTime, since);
}

ColumnDefinition StampColumn(const QString &name, int since)
{
    ColumnDefinition column = make(name, ColumnKind::DateTime, since);
    column.defaultNow = true;
    return column;
}

ColumnDefinition YesNoColumn(const QString &name, int since)
{
    return make(name, ColumnKind::YesNo, since);
}

ColumnDefinition TextColumn(const QString &name, int since)
{
    return make(name, ColumnKind::Text, since);
}

ColumnDefinition ShortTextColumn(const QString &name, int maxLength, int since)
{
    ColumnDefinition column = make(name, ColumnKind::Text, since);
    column.maxLength = maxLength;
    return column;
}

ColumnDefinition FreeText(ColumnDefinition column)
{
    column.freeText = true;
    return column;
}

ColumnDefinition NameColumn(const QString &name, int since)
{
    ColumnDefinition column = make(name, ColumnKind::Text, since);
    column.noCase = true;
    return column;
}

} // namespace schema_columns

QString ColumnSql(const ColumnDefinition &column)
{
    const QString quoted = u'"' + column.name + u'"';
    // autoNumber is checked before the kind, so an auto number column is always the INTEGER
    // PRIMARY KEY, whatever kind it holds.
    if (column.autoNumber)
        return quoted + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    switch (column.kind) {
    case ColumnKind::Money:
    case ColumnKind::Integer:
    case ColumnKind::YesNo:
        // Numbers start at 0 as they did in the old files; sums and comparisons need no NULL.
        return quoted + QStringLiteral(" INTEGER DEFAULT 0");
    case ColumnKind::Real:
        return quoted + QStringLiteral(" REAL DEFAULT 0");
    case ColumnKind::DateTime:
        // A row that leaves a stamp column out gets the local time as "YYYY-MM-DD HH:MM:SS" text.
        if (column.defaultNow) {
            return quoted
                + QStringLiteral(" TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))");
        }
        return quoted + QStringLiteral(" TEXT");
    case ColumnKind::Text:
        // noCase takes effect only here, on Text columns; for every other kind it changes nothing.
        return quoted + (column.noCase ? QStringLiteral(" TEXT COLLATE NOCASE")
                                       : QStringLiteral(" TEXT"));
    }
    return quoted;
}

QString CreateTableSql(const TableDefinition &table)
{
    QStringList columns;
    for (const ColumnDefinition &column : table.columns)
        columns << ColumnSql(column);
    // Example: a table "t" with AutoNumber("id") and TextColumn("name") gives CREATE TABLE "t"
    // ("id" INTEGER PRIMARY KEY AUTOINCREMENT, "name" TEXT).
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table.name, columns.join(QStringLiteral(", ")));
}

QString CreateIndexSql(const TableDefinition &table, const IndexDefinition &index)
{
    QStringList columns;
    for (const QString &column : index.columns) {
        columns << u'"' + column + u'"'
                       + (index.noCase ? QStringLiteral(" COLLATE NOCASE") : QString());
    }
    // IF NOT EXISTS lets the statement run again on a file that already has the index. index.since
    // plays no part in the text.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1\" ON \"%2\" (%3)")
        .arg(index.name, table.name, columns.join(QStringLiteral(", ")));
}
