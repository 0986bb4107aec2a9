#pragma once

#include <QtGlobal>

#include <optional>

class QSqlDriver;
struct sqlite3;

// The SQLite connection behind a Qt driver; null when the driver is not an open SQLite one.
sqlite3 *SqliteHandle(const QSqlDriver *driver);

// How many rows the connection has inserted, changed or deleted since it was opened; nothing
// when it is not an SQLite connection.
std::optional<qint64> RowsChangedOnConnection(const QSqlDriver *driver);
