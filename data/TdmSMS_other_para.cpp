// The owner numbers and texts of the single OtherPara row.
#include "data/TdmSMS.h"

#include "data/database_error.h"
#include "data/greeting_templates.h"
#include "data/sql_statement.h"
#include "data/transaction.h"

#include <stdexcept>

namespace {

void requireTemplateColumn(const QString &column)
{
    // The column name becomes part of the statement: only the known ones pass.
    if (!IsGreetingTemplateColumn(column))
        throw std::invalid_argument("not an OtherPara template column");
}

} // namespace

QString TdmSMS::StoredGreetingTemplate(const QString &column)
{
    requireTemplateColumn(column);
    if (!connClient.connected())
        throw DatabaseError(QStringLiteral("connClient 没有打开。"));
    QSqlQuery query = RunStatement(
        connClient.database(),
        QStringLiteral("SELECT %1 FROM OtherPara ORDER BY ID LIMIT 1").arg(column));
    return query.next() ? query.value(0).toString() : QString();
}

void TdmSMS::StoreGreetingTemplate(const QString &column, const QString &text)
{
    requireTemplateColumn(column);
    if (!connClient.connected())
        throw DatabaseError(QStringLiteral("connClient 没有打开。"));
    const QSqlDatabase database = connClient.database();
    InTransaction(connClient, [&] {
        QSqlQuery row =
            RunStatement(database, QStringLiteral("SELECT ID FROM OtherPara ORDER BY ID LIMIT 1"));
        if (row.next()) {
            RunStatement(database, QStringLiteral("UPDATE OtherPara SET %1 = ? WHERE ID = ?")
                                       .arg(column),
                         {text, row.value(0)});
        } else {
            InsertRow(database, QStringLiteral("OtherPara"), {{column, text}});
        }
    });
    qryOtherPara.open(QStringLiteral("SELECT * FROM OtherPara"));
    SetGreetingTemplate(column, text);
}
