/*
 * Both send kinds share one query shape. A BatchSendTables value supplies the table names and the
 * kind's extra columns, which are pasted into the SQL text, while dates and ids go in as bound
 * parameters.
 */
#include "data/batch_send_records.h"

#include "core/datetime_text.h"
#include "data/TDataModule1.h"

// The kind's own columns follow dstime in the select, so their order here is their order in the
// grid.
const BatchSendTables VoiceSendTables = {QStringLiteral("yysend"), QStringLiteral("yysenddetail"),
                                         QStringLiteral("sendconn, sendpath")};
const BatchSendTables WebMessageSendTables = {
    QStringLiteral("wxsend"), QStringLiteral("wxsenddetail"), QStringLiteral("sendtit, sendconn")};

int OpenBatchSendRecords(TDataset &records, const BatchSendTables &tables, const QDate &firstDay,
                         const QDate &lastDay)
{
    // The two bounds are bound for both queries, and the upper one is exclusive.
    const QVariantList range = {datetime::StoredDate(firstDay), datetime::StoredDayEnd(lastDay)};
    const QString from =
        QStringLiteral(" from %1 where sendtime >= ? and sendtime < ?").arg(tables.sends);
    // The same dataset is opened twice. The total is read before the second open replaces it. A
    // sum over no rows still gives one row, holding NULL, so isEmpty guards only a missing row.
    records.open(QStringLiteral("select sum(oknum) as allnum") + from, range);
    const int total = records.isEmpty() ? 0 : records.value(QStringLiteral("allnum")).toInt();
    // The grid's columns in their order; id for the details.
    records.open(QStringLiteral("select id, SendType, sendtime, phonenum, sendnum, oknum, wrongnum,"
                                " dstime, ")
                     + tables.ownColumns + from + QStringLiteral(" order by id"),
                 range);
    return total;
}

void OpenBatchSendDetails(TDataset &details, const BatchSendTables &tables, int logId)
{
    // Details are matched by logId, the id column of the record query.
    details.open(QStringLiteral("select id, logId, phonenum, Response, PhoneS from %1"
                                " where logId = ? order by id")
                     .arg(tables.details),
                 {logId});
}
