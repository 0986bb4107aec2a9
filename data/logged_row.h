#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

class TdmSMS;

// Rows that an editor keeps by their ID (members, goods): read one, or save one together with
// its operation-log line.

// Columns of a row in the order they are written, their values bound.
using RowColumns = std::vector<std::pair<QString, QVariant>>;

// The row of the table with that ID; nothing when there is none.
std::optional<QSqlRecord> LoadRowById(TdmSMS &module, const QString &table, int id);

// In one transaction on connClient: the operation-log line, then the new row (no ID) or the
// update of the row with that ID. Returns the row's ID. Throws DatabaseError after rolling
// back, also when the row to update is gone.
int SaveRowWithLog(TdmSMS &module, const QString &table, std::optional<int> id,
                   const QString &logText, const RowColumns &columns);
