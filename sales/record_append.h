#pragma once

#include "data/dataset.h"
#include "data/schema/database_schema.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// The columns of one row as a record writes them. A text value is stored the way the
// database converted texts for the column's kind (money, numbers, dates); other values are
// bound as they are.
using RecordValues = std::vector<std::pair<QString, QVariant>>;

// What a record binds for one column: a text converted for the column's kind, any other
// value as it is.
QVariant StoredRecordValue(DatabaseFile file, const QString &table, const QString &column,
                           const QVariant &value);
// What a date-time field of a record stores: its stored text, or NULL for an empty date.
QVariant RecordDateTime(const QDateTime &value);

// Appends one row to the record's table through a query of a data module, as the borrowing
// records do: closes the query, gives it `defaultSql` when its SQL is empty (and `defaultSql`
// is not), opens it, appends the row and reopens the query so it shows the row. Runs on the
// query's connection, so inside a transaction there the row belongs to it. Throws
// DatabaseError.
void AppendThroughQuery(TDataset &query, const QString &table, const QString &defaultSql,
                        const RecordValues &values);

// Changes the query's row `row` (found by its ID column) in the record's table to the values
// and reopens the query. Throws DatabaseError.
void UpdateThroughQuery(TDataset &query, const QString &table, int row,
                        const RecordValues &values);
// Changes the row of the record's table with that ID to the values, on the query's
// connection, and reopens the query when it has a statement. Throws DatabaseError, also when
// no row has that ID.
void UpdateByIdThroughQuery(TDataset &query, const QString &table, const QVariant &id,
                            const RecordValues &values);
