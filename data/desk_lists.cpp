/*
 * Counter-desk queries on the module's connClient and datasets: the member lookup, a member's
 * bills and calls, the lines of the current bill, and the write of the member remark.
 */
#include "data/desk_lists.h"

#include "data/TdmSMS.h"
#include "data/member_search.h"
#include "data/sql_statement.h"

#include <QSqlQuery>

QList<int> LookUpDeskMembers(TdmSMS &module, const QString &text)
{
    const MemberSearchCondition condition = DeskLookupCondition(text);
    // LIMIT 2 stops reading as soon as a second match shows the text names more than one member.
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT ID FROM Custom WHERE ") + condition.sql
                                       + QStringLiteral(" LIMIT 2"),
                                   condition.values);
    QList<int> ids;
    while (query.next())
        ids << query.value(0).toInt();
    return ids;
}

void OpenDeskBills(TdmSMS &module, const QString &memberId, std::optional<int> newest)
{
    // The hykh <> '' test makes an empty member id match no bill, rather than every bill with an
    // empty card field.
    QString sql = QStringLiteral(
        "SELECT * FROM xfxx WHERE hykh = ? AND hykh <> '' ORDER BY xfrq DESC");
    QVariantList values{memberId};
    if (newest) {
        sql += QStringLiteral(" LIMIT ?");
        values << *newest;
    }
    module.spxfshowADO.open(sql, values);
}

void OpenDeskCalls(TdmSMS &module, const QString &phoneText, int newest)
{
    module.ldxx2ADOQuery.open(
        QStringLiteral("SELECT * FROM ldxx WHERE phone = ? AND phone <> '' "
                       "ORDER BY ctime DESC LIMIT ?"),
        {phoneText, newest});
}

bool LoadCurrentBillLines(TdmSMS &module)
{
    TDataset &bills = module.spxfshowADOQuery;
    const int row = bills.currentRow();
    // The grid's row is checked against the dataset, so a closed list (row -1) or a row past the
    // end opens nothing.
    if (row < 0 || row >= bills.recordCount())
        return false;
    const QString billId = bills.text(row, QStringLiteral("fdid"));
    if (billId.isEmpty())
        return false;
    module.spxfshowXJ.open(QStringLiteral("SELECT * FROM xfsp WHERE xfid = ? ORDER BY ID"),
                           {billId});
    return true;
}

bool StoreMemberRemark(TdmSMS &module, const QString &memberId, const QString &remark)
{
    bool isNumber = false;
    const qint64 id = memberId.toLongLong(&isNumber);
    // A non-numeric id, an empty one included, or a closed connection returns false without
    // touching the database; otherwise the result is true only when UpdateRow reports a changed
    // row.
    if (!isNumber || !module.connClient.connected())
        return false;
    return UpdateRow(module.connClient.database(), QStringLiteral("Custom"), id,
                     {{QStringLiteral("zmm"), remark}})
           > 0;
}
