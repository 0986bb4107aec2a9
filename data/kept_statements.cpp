#include "data/kept_statements.h"

namespace {

thread_local KeptStatements *t_inUse = nullptr;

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

KeptStatements::KeptStatements(const QSqlDatabase &database)
    : m_connectionName(database.connectionName())
{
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

void KeptStatements::reset()
{
    for (QSqlQuery &query : m_queries)
        query.finish();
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
