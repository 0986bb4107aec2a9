#include "data/scoped_pragma.h"

#include "data/connection.h"
#include "data/database_error.h"
#include "data/sql_statement.h"

namespace {

void setPragma(TConnection &connection, const QString &name, int value)
{
    RunStatement(connection.database(), QStringLiteral("PRAGMA %1 = %2").arg(name).arg(value));
}

} // namespace

ScopedPragma::ScopedPragma(TConnection &connection, QString name, int value,
                           const std::function<bool(int current)> &change)
    : m_connection(connection), m_name(std::move(name))
{
    if (!m_connection.connected())
        return;
    try {
        QSqlQuery current = RunStatement(m_connection.database(), QStringLiteral("PRAGMA ") + m_name);
        if (!current.next() || !change(current.value(0).toInt()))
            return;
        const int former = current.value(0).toInt();
        // The former value is taken from the row before finish() ends the read, and only then does
        // the write run.
        current.finish();
        setPragma(m_connection, m_name, value);
        m_former = former;
    } catch (const DatabaseError &) {
        // The setting stays as it was.
    }
}

ScopedPragma::~ScopedPragma()
{
    if (!m_former || !m_connection.connected())
        return;
    try {
        setPragma(m_connection, m_name, *m_former);
    } catch (const DatabaseError &) {
        // The default comes back when the connection is opened again.
    }
}
