// The owner numbers and texts of the single OtherPara row.
#include "data/TdmSMS.h"

#include "data/database_error.h"
#include "data/greeting_templates.h"
#include "data/sql_statement.h"
#include "data/transaction.h"

#include <stdexcept>

namespace {

// Any column that IsGreetingTemplateColumn rejects throws std::invalid_argument, not
// DatabaseError.
void requireTemplateColumn(const QString &column)
{
    // The column name becomes part of the statement: only the known ones pass.
    if (!IsGreetingTemplateColumn(column))
        throw std::invalid_argument("not an OtherPara template column");
}

// The send-date columns that StoreGreetingSendDate accepts; any other name is refused before it
// reaches SQL text.
const QStringList SendDateColumns = {
    QStringLiteral("BirthdaySendDate"),        QStringLiteral("CustomDateSendDate"),
    QStringLiteral("zdySendDate1"),            QStringLiteral("zdySendDate2"),
    QStringLiteral("zdySendDate3"),            QStringLiteral("JiFenSendDate"),
    QStringLiteral("Birthday2ClientSendDate"), QStringLiteral("zdymsg1ClientSendDate"),
    QStringLiteral("zdymsg2ClientSendDate"),   QStringLiteral("zdymsg3ClientSendDate"),
    QStringLiteral("zdymsg4ClientSendDate"),
};

// Sets one column of the single row, making the row when there is none.
void storeInOnlyRow(TConnection &connection, const QString &column, const QVariant &value)
{
    if (!connection.connected())
        throw DatabaseError(QStringLiteral("connClient 没有打开。"));
    const QSqlDatabase database = connection.database();
    // The select and the write run in one transaction, so the row found is the row updated.
    InTransaction(connection, [&] {
        QSqlQuery row =
            RunStatement(database, QStringLiteral("SELECT ID FROM OtherPara ORDER BY ID LIMIT 1"));
        // Only the lowest-ID row is ever updated; an empty table gets a new row that holds just
        // this column.
        if (row.next()) {
            RunStatement(database, QStringLiteral("UPDATE OtherPara SET %1 = ? WHERE ID = ?")
                                       .arg(column),
                         {value, row.value(0)});
        } else {
            InsertRow(database, QStringLiteral("OtherPara"), {{column, value}});
        }
    });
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
    // With no row, the result is an empty string rather than an error.
    return query.next() ? query.value(0).toString() : QString();
}

void TdmSMS::StoreGreetingTemplate(const QString &column, const QString &text)
{
    requireTemplateColumn(column);
    // The order matters: the stored row changes first, then qryOtherPara is reread, then the
    // in-memory template changes. If storing throws, the in-memory text stays as it was.
    storeInOnlyRow(connClient, column, text);
    qryOtherPara.open(QStringLiteral("SELECT * FROM OtherPara"));
    SetGreetingTemplate(column, text);
}

void TdmSMS::StoreGreetingSendDate(const QString &column, int day)
{
    // The column name becomes part of the statement: only the known ones pass.
    if (!SendDateColumns.contains(column))
        throw std::invalid_argument("not an OtherPara send-date column");
    // day is stored as a whole number. Nothing in memory changes here; only qryOtherPara is
    // reread.
    storeInOnlyRow(connClient, column, day);
    qryOtherPara.open(QStringLiteral("SELECT * FROM OtherPara"));
}
