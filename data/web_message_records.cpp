/*
 * Opens the web-message send log and its per-send details on the data module's datasets. The
 * records query first sums oknum over the date range, then reopens the same dataset on the grid
 * rows. The total therefore has to be read before the second open replaces it.
 */
#include "data/web_message_records.h"

#include "core/datetime_text.h"
#include "data/TDataModule1.h"

namespace {

const QString Range = QStringLiteral(" from wxsend where sendtime >= ? and sendtime < ?");

} // namespace

int OpenWebMessageSendRecords(TDataModule1 &module, const QDate &firstDay, const QDate &lastDay)
{
    // Both opens bind this pair to the two "?" marks in Range: the stored start of the first day
    // and the stored end of the last.
    const QVariantList range = {datetime::StoredDate(firstDay), datetime::StoredDayEnd(lastDay)};
    TDataset &records = module.adoqryWXsendlog;
    records.open(QStringLiteral("select sum(oknum) as allnum") + Range, range);
    const int total = records.isEmpty() ? 0 : records.value(QStringLiteral("allnum")).toInt();
    // The grid's columns in their order; id for the details.
    records.open(QStringLiteral("select id, SendType, sendtime, phonenum, sendnum, oknum, wrongnum,"
                                " dstime, sendtit, sendconn")
                     + Range + QStringLiteral(" order by id"),
                 range);
    return total;
}

void OpenWebMessageSendDetails(TDataModule1 &module, int logId)
{
    module.adoqryYYXJsendlog.open(
        QStringLiteral("select id, logId, phonenum, Response, PhoneS from wxsenddetail"
                       " where logId = ? order by id"), {logId});
}
