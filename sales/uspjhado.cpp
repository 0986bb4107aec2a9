/*
 * Builds the parameterized insert for one spjh header row. The column names and the bound values
 * both come from one pass over SpjhColumnValues, so each name, its "?" mark and its value keep the
 * same position.
 */
#include "sales/uspjhado.h"

#include <QStringList>

namespace uspjhado {

Tspjh::Tspjh(TConnection *connection) : m_query(QStringLiteral("ADOQuery"), connection) {}

Tspjh::~Tspjh() = default;

SpjhInsertStatement Ttempspjh::InsertStatement() const
{
    const QString lineEnd = QStringLiteral("\r\n");
    QStringList columns;
    SpjhInsertStatement statement;
    for (const auto &[column, value] : SpjhColumnValues(*this)) {
        columns << column;
        statement.values << value;
    }
    statement.sql = lineEnd + QStringLiteral("Insert into ") + TableName + u'('
                    + columns.join(u',') + u')' + lineEnd + QStringLiteral("Values(") + lineEnd;
    // Each column gets one mark on its own line, with a comma after every mark but the last. For
    // columns a and b the text reads "Insert into spjh(a,b)", "Values(", "?,", "?", ")".
    for (qsizetype index = 0; index < columns.size(); ++index)
        statement.sql += (index + 1 < columns.size() ? QStringLiteral("?,") : QStringLiteral("?"))
                         + lineEnd;
    statement.sql += QStringLiteral(")") + lineEnd + lineEnd;
    return statement;
}

} // namespace uspjhado
