/*
 * Lowers SQLite's synchronous level on a connection to NORMAL while an UnsyncedCommits object
 * lives, and restores the former level when it is destroyed. The constructor sets m_former only
 * after the lowering succeeded, so the destructor restores only what was changed. A database error
 * in either step leaves the level as it stands.
 */
#include "data/unsynced_commits.h"

#include "data/connection.h"
#include "data/database_error.h"
#include "data/sql_statement.h"

namespace {

constexpr int SyncNormal = 1;

void setLevel(TConnection &connection, int level)
{
    RunStatement(connection.database(), QStringLiteral("PRAGMA synchronous = %1").arg(level));
}

} // namespace

UnsyncedCommits::UnsyncedCommits(TConnection &connection) : m_connection(connection)
{
    if (!m_connection.connected())
        return;
    try {
        QSqlQuery level =
            RunStatement(m_connection.database(), QStringLiteral("PRAGMA synchronous"));
        // A level already at NORMAL or below is left alone, and m_former stays empty.
        if (!level.next() || level.value(0).toInt() <= SyncNormal)
            return;
        const int former = level.value(0).toInt();
        level.finish();
        setLevel(m_connection, SyncNormal);
        m_former = former;
    } catch (const DatabaseError &) {
        // The commits stay synced.
    }
}

UnsyncedCommits::~UnsyncedCommits()
{
    if (!m_former || !m_connection.connected())
        return;
    try {
        setLevel(m_connection, *m_former);
    } catch (const DatabaseError &) {
        // The level comes back when the connection is opened again.
    }
}
