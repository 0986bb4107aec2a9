/*
 * Reads caller details for a number on the module's client connection: the first matching member
 * record, and the number's call history opened on its own dataset.
 */
#include "calls/caller_lookup.h"

#include "data/TdmSMS.h"
#include "data/sql_statement.h"

#include <QSqlQuery>

std::optional<CallerMember> FindCallerMember(TdmSMS &module, const QString &number)
{
    // An empty number would otherwise match members whose sj or dh is empty.
    if (number.isEmpty())
        return std::nullopt;
    QSqlQuery query = RunStatement(
        module.connClient.database(),
        QStringLiteral("SELECT ID, khmc, lidtext, txdz, bz FROM Custom WHERE sj = ? OR dh = ? "
                       "ORDER BY ID LIMIT 1"),
        {number, number});
    if (!query.next())
        return std::nullopt;
    // Values are read by position in the SELECT: ID, khmc, lidtext, txdz, bz.
    return CallerMember{query.value(0).toInt(), query.value(1).toString(),
                        query.value(2).toString(), query.value(3).toString(),
                        query.value(4).toString()};
}

void OpenCallerHistory(TdmSMS &module, const QString &number)
{
    module.LdxxfindADOQuery.open(
        QStringLiteral("SELECT * FROM ldxx WHERE phone = ? ORDER BY ctime DESC"), {number});
}
