/*
 * Writes rows of a table through a data-module query. Each value goes through StoredRecordValue
 * for its column's kind and is bound as a parameter. Appending runs an INSERT on the query's
 * connection and reopens the query. Updating finds the row by its ID, read from the query's row or
 * given directly, and reopens a query that has SQL.
 */
#include "sales/record_append.h"

#include "core/datetime_text.h"
#include "data/database_error.h"
#include "data/schema/database_schema.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// Quoted column names go into columns in the same order as the returned values, so names and
// parameters line up in the INSERT.
QVariantList boundValues(const TDataset &query, const QString &table,
                         const RecordValues &values, QStringList &columns)
{
    QVariantList bound;
    const DatabaseFile file = query.connection()->file();
    for (const auto &[column, value] : values) {
        columns << u'"' + column + u'"';
        bound << StoredRecordValue(file, table, column, value);
    }
    return bound;
}

} // namespace

QVariant StoredRecordValue(DatabaseFile file, const QString &table, const QString &column,
                           const QVariant &value)
{
    const std::optional<ColumnKind> kind = ColumnKindOf(file, table, column);
    // Only text values of columns with a known kind are converted; unknown columns and non-text
    // values pass through unchanged.
    if (kind && value.typeId() == QMetaType::QString)
        return StoredFromText(*kind, value.toString(), table + u'.' + column);
    return value;
}

QVariant RecordDateTime(const QDateTime &value)
{
    // An invalid date-time, such as an empty date, binds as NULL.
    return value.isValid() ? QVariant(datetime::StoredDateTime(value)) : QVariant();
}

void AppendThroughQuery(TDataset &query, const QString &table, const QString &defaultSql,
                        const RecordValues &values)
{
    // The query is closed before its SQL may be replaced, then opened so its connection is set for
    // the insert.
    query.close();
    if (query.sql().trimmed().isEmpty() && !defaultSql.isEmpty())
        query.setSql(defaultSql);
    query.open();
    QStringList columns;
    const QVariantList bound = boundValues(query, table, values, columns);
    QStringList marks;
    // One placeholder per column: three values give "?,?,?".
    for (qsizetype index = 0; index < columns.size(); ++index)
        marks << QStringLiteral("?");
    RunStatement(query.connection()->database(),
                 QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                     .arg(table, columns.join(u','), marks.join(u',')),
                 bound);
    // Reopening makes the query show the appended row.
    query.open();
}

void UpdateThroughQuery(TDataset &query, const QString &table, int row,
                        const RecordValues &values)
{
    // row must index a record of an open query.
    if (!query.active() || row < 0 || row >= query.recordCount())
        throw DatabaseError(QStringLiteral("数据集 %1 没有当前记录。").arg(query.name()));
    const QVariant id = query.value(row, QStringLiteral("ID"));
    if (id.isNull())
        throw DatabaseError(QStringLiteral("数据集 %1 的记录没有编号。").arg(query.name()));
    UpdateByIdThroughQuery(query, table, id, values);
}

void UpdateByIdThroughQuery(TDataset &query, const QString &table, const QVariant &id,
                            const RecordValues &values)
{
    if (!query.connection())
        throw DatabaseError(QStringLiteral("数据集 %1 没有连接。").arg(query.name()));
    RecordValues stored;
    for (const auto &[column, value] : values)
        stored.emplace_back(
            column, StoredRecordValue(query.connection()->file(), table, column, value));
    // Exactly one row must change; 0 means no row has that ID.
    if (UpdateRow(query.connection()->database(), table, id.toLongLong(), stored) != 1)
        throw DatabaseError(QStringLiteral("%1 中没有编号为 %2 的记录。").arg(table, id.toString()));
    // A query without SQL is left as it is, since there is no statement to reopen.
    if (!query.sql().trimmed().isEmpty())
        query.open();
}
