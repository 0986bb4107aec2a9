#include "data/kept_statements.h"

namespace {

thread_local KeptStatements *t_inUse = nullptr;

} // namespace

KeptStatements::KeptStatements(const QSqlDatabase &database)
    : m_connectionName(database.connectionName())
{
}

QSqlQuery *KeptStatements::find(const QSqlDatabase &database, const QString &sql)
{
    if (!t_inUse || database.connectionName() != t_inUse->m_connectionName)
        return nullptr;
    const auto kept = t_inUse->m_queries.find(sql);
    return kept == t_inUse->m_queries.end() ? nullptr : &kept.value();
}

void KeptStatements::keep(const QSqlDatabase &database, const QString &sql, const QSqlQuery &query)
{
    if (t_inUse && database.connectionName() == t_inUse->m_connectionName)
        t_inUse->m_queries.insert(sql, query);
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
