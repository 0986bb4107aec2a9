/*
 * Reaches the sqlite3 connection behind a Qt SQL driver and reads its running change count from
 * it, returning nothing when the driver is closed or is not SQLite.
 */
#include "data/sqlite_handle.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>

sqlite3 *SqliteHandle(const QSqlDriver *driver)
{
    if (!driver || !driver->isOpen())
        return nullptr;
    const QVariant handle = driver->handle();
    // The handle's type name tells an SQLite handle apart from other drivers' handles before the
    // pointer is read out of the variant.
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

std::optional<qint64> RowsChangedOnConnection(const QSqlDriver *driver)
{
    sqlite3 *connection = SqliteHandle(driver);
    if (!connection)
        return std::nullopt;
    return sqlite3_total_changes64(connection);
}
