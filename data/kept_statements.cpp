/*
 * A thread-local pointer marks the KeptStatements that a UseKeptStatements has put in force, and
 * find, keep and native act only when the given database's connection name matches it. A
 * thread-local list of all instances lets ReleaseConnection finalize native statements before
 * their connection closes. Leaving a UseKeptStatements resets every kept query and native
 * statement and restores the scope it replaced, so scopes can nest.
 */
#include "data/kept_statements.h"

#include "data/database_failure.h"
#include "data/sqlite_handle.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

thread_local KeptStatements *t_inUse = nullptr;
// Every KeptStatements of this thread, so that a closing connection can take its statements.
thread_local std::vector<KeptStatements *> t_all;

// A second handle on the same prepared statement and result (QSqlQuery copies share them; Qt
// discourages copies because of that sharing, which is what is wanted here).
QSqlQuery sharedHandle(const QSqlQuery &query)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QSqlQuery(query);
    QT_WARNING_POP
}

} // namespace

// Registers itself in the thread's list so ReleaseConnection can find it; the destructor finalizes
// its statements and unregisters.
KeptStatements::KeptStatements(const QSqlDatabase &database)
    : m_connectionName(database.connectionName())
{
    t_all.push_back(this);
}

KeptStatements::~KeptStatements()
{
    finalizeNative();
    t_all.erase(std::remove(t_all.begin(), t_all.end(), this), t_all.end());
}

std::optional<QSqlQuery> KeptStatements::find(const QSqlDatabase &database, const QString &sql)
{
    if (!t_inUse || database.connectionName() != t_inUse->m_connectionName)
        return std::nullopt;
    const auto kept = t_inUse->m_queries.constFind(sql);
    if (kept == t_inUse->m_queries.constEnd())
        return std::nullopt;
    return sharedHandle(kept.value());
}

void KeptStatements::keep(const QSqlDatabase &database, const QString &sql, const QSqlQuery &query)
{
    if (t_inUse && database.connectionName() == t_inUse->m_connectionName)
        t_inUse->m_queries.insert(sql, sharedHandle(query));
}

sqlite3_stmt *KeptStatements::native(const QSqlDatabase &database, const QString &sql)
{
    if (!t_inUse || database.connectionName() != t_inUse->m_connectionName)
        return nullptr;
    KeptStatements &kept = *t_inUse;
    sqlite3 *connection = SqliteHandle(database.driver());
    if (!connection)
        return nullptr;
    // A different sqlite3 handle under the same connection name means the connection was reopened,
    // so statements prepared on the old handle are finalized first.
    if (connection != kept.m_connection) {
        kept.finalizeNative();
        kept.m_connection = connection;
    }
    if (sqlite3_stmt *statement = kept.m_native.value(sql))
        return statement;
    sqlite3_stmt *statement = nullptr;
    // PERSISTENT tells SQLite the statement will be reused many times; -1 reads the UTF-8 text up
    // to its terminator.
    const int result = sqlite3_prepare_v3(connection, sql.toUtf8().constData(), -1,
                                          SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (result != SQLITE_OK) {
        // Finalizing the output pointer is harmless when it is null. SQLite's error text and code
        // go into the thrown error.
        sqlite3_finalize(statement);
        throw DatabaseFailure(QStringLiteral("数据库操作失败"),
                              QSqlError(QStringLiteral("Unable to execute statement"),
                                        QString::fromUtf8(sqlite3_errmsg(connection)),
                                        QSqlError::StatementError, QString::number(result)),
                              sql);
    }
    // The map owns the statement until finalizeNative.
    kept.m_native.insert(sql, statement);
    return statement;
}

void KeptStatements::ReleaseConnection(const QString &connectionName)
{
    for (KeptStatements *statements : t_all) {
        if (statements->m_connectionName == connectionName)
            statements->finalizeNative();
    }
}

void KeptStatements::reset()
{
    // finish releases each query's active result so no read stays open after the scope; native
    // statements are reset and unbound the same way.
    for (QSqlQuery &query : m_queries)
        query.finish();
    for (sqlite3_stmt *statement : std::as_const(m_native)) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
}

void KeptStatements::finalizeNative()
{
    for (sqlite3_stmt *statement : std::as_const(m_native))
        sqlite3_finalize(statement);
    m_native.clear();
    m_connection = nullptr;
}

UseKeptStatements::UseKeptStatements(KeptStatements &statements)
    : m_statements(statements), m_outer(t_inUse)
{
    t_inUse = &m_statements;
}

UseKeptStatements::~UseKeptStatements()
{
    m_statements.reset();
    t_inUse = m_outer;
}
