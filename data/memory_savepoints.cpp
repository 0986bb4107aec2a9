/*
 * Switches the connection's temp_store to memory for the lifetime of the object. The constructor
 * reads the current setting and changes it only when it is not memory yet, recording the former
 * value. The destructor restores that value only when the constructor changed it. Database errors
 * in either step are swallowed.
 */
#include "data/memory_savepoints.h"

#include "data/connection.h"
#include "data/database_error.h"
#include "data/sql_statement.h"

namespace {

constexpr int InMemory = 2;

void setStore(TConnection &connection, int store)
{
    RunStatement(connection.database(), QStringLiteral("PRAGMA temp_store = %1").arg(store));
}

} // namespace

MemorySavepoints::MemorySavepoints(TConnection &connection) : m_connection(connection)
{
    if (!m_connection.connected())
        return;
    try {
        QSqlQuery store = RunStatement(m_connection.database(), QStringLiteral("PRAGMA temp_store"));
        // With no row, or when memory is already the setting, m_former stays empty and the
        // destructor leaves the setting alone.
        if (!store.next() || store.value(0).toInt() == InMemory)
            return;
        const int former = store.value(0).toInt();
        store.finish();
        setStore(m_connection, InMemory);
        // This is recorded only after the switch succeeded. If setStore throws, nothing is
        // restored later.
        m_former = former;
    } catch (const DatabaseError &) {
        // The journals go to files as before.
    }
}

MemorySavepoints::~MemorySavepoints()
{
    if (!m_former || !m_connection.connected())
        return;
    try {
        setStore(m_connection, *m_former);
    } catch (const DatabaseError &) {
        // The default comes back when the connection is opened again.
    }
}
