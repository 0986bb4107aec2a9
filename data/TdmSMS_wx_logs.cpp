// Voice SMS, conference and web-message logs (connWX).
#include "data/TdmSMS.h"

#include "core/datetime_text.h"
#include "core/gbk_text.h"
#include "data/TDataModule1.h"
#include "data/base64.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"

#include <utility>
#include <vector>

namespace {

// The date-time 0 of the stored form: what an immediate conference keeps as its start.
const QString ZeroDateTime = QStringLiteral("1899-12-30 00:00:00");

} // namespace

TConnection &TdmSMS::wxLogConnection(TDataset TDataModule1::*dataset)
{
    // The member pointer picks which dataset of DataModule1 lends its connection; without
    // DataModule1, connWX is used. A missing or closed connection throws DatabaseError.
    TConnection *connection = DataModule1 ? (DataModule1->*dataset).connection() : &connWX;
    if (!connection || !connection->connected())
        throw DatabaseError(QStringLiteral("connWX 没有打开。"));
    return *connection;
}

int TdmSMS::insertWxSendHeader(TDataset TDataModule1::*dataset, const QString &table,
                               const QString &textColumn, const QString &scheduledTime,
                               int phoneCount, int sendCount, const QString &content,
                               const QString &columnText, const QString &sendType)
{
    // textColumn receives columnText: sendpath holds the voice path and sendtit holds the
    // web-message title. Counts start at zero and isvalid at 1.
    std::vector<std::pair<QString, QVariant>> values = {
        {QStringLiteral("phonenum"), phoneCount},
        {textColumn, columnText},
        {QStringLiteral("SendType"), sendType},
        {QStringLiteral("sendnum"), sendCount},
        {QStringLiteral("oknum"), 0},
        {QStringLiteral("wrongnum"), 0},
        {QStringLiteral("sendconn"), content},
        {QStringLiteral("isvalid"), 1},
    };
    // With an empty scheduled time, dstime is left out of the insert. The text is converted to the
    // stored date-time form through StoredFromText.
    if (!scheduledTime.isEmpty()) {
        values.emplace_back(QStringLiteral("dstime"),
                            StoredFromText(ColumnKind::DateTime, scheduledTime,
                                           QStringLiteral("dstime")));
    }
    return newRowId(InsertRow(wxLogConnection(dataset).database(), table, values));
}

void TdmSMS::insertWxSendDetail(TDataset TDataModule1::*dataset, const QString &table,
                                int logId, const QString &phoneCountText,
                                const QString &phoneNumbers, const QString &response)
{
    // phonenum takes the count as text, and PhoneS takes the numbers themselves.
    InsertRow(wxLogConnection(dataset).database(), table,
              {
                  {QStringLiteral("logId"), logId},
                  {QStringLiteral("phonenum"), phoneCountText},
                  {QStringLiteral("Response"), response},
                  {QStringLiteral("PhoneS"), phoneNumbers},
              });
}

void TdmSMS::updateWxSendCounts(TDataset TDataModule1::*dataset, const QString &table,
                                int logId, int okCount, int wrongCount)
{
    // The table name is spliced in with arg() and comes only from the constants of the public
    // wrappers.
    RunStatement(wxLogConnection(dataset).database(),
                 QStringLiteral("UPDATE %1 SET oknum = ?, wrongnum = ? WHERE id = ?").arg(table),
                 {okCount, wrongCount, logId});
}

int TdmSMS::InsertVoiceSend(const QString &scheduledTime, int phoneCount, int sendCount,
                            const QString &content, const QString &path,
                            const QString &sendType)
{
    // The voice header and its counts use the connection of adoqryYYsendlog, while its details use
    // that of adoqryYYXJsendlog.
    return insertWxSendHeader(&TDataModule1::adoqryYYsendlog, QStringLiteral("yysend"),
                              QStringLiteral("sendpath"), scheduledTime, phoneCount, sendCount,
                              content, path, sendType);
}

void TdmSMS::InsertVoiceSendDetail(int logId, const QString &phoneCountText,
                                   const QString &phoneNumbers, const QString &response)
{
    insertWxSendDetail(&TDataModule1::adoqryYYXJsendlog, QStringLiteral("yysenddetail"), logId,
                       phoneCountText, phoneNumbers, response);
}

void TdmSMS::UpdateVoiceSendCounts(int logId, int okCount, int wrongCount)
{
    updateWxSendCounts(&TDataModule1::adoqryYYsendlog, QStringLiteral("yysend"), logId, okCount,
                       wrongCount);
}

int TdmSMS::InsertConference(int participantCount, int listenerCount, const QDateTime &start,
                             const QString &participants, const QString &listeners,
                             const QString &tipText)
{
    // An invalid start marks an immediate conference. It stores ZeroDateTime and "即时会议" instead of
    // a start time and "定时会议".
    const bool immediate = !start.isValid();
    return newRowId(InsertRow(
        wxLogConnection(&TDataModule1::adoqryHYsendlog).database(), QStringLiteral("HYsend"),
        {
            {QStringLiteral("phonecy"), participants},
            {QStringLiteral("phonept"), listeners},
            {QStringLiteral("cynum"), participantCount},
            {QStringLiteral("ptnum"), listenerCount},
            {QStringLiteral("tipconn"), tipText},
            {QStringLiteral("dstime"), immediate ? ZeroDateTime : datetime::StoredDateTime(start)},
            {QStringLiteral("SendType"),
             immediate ? QStringLiteral("即时会议") : QStringLiteral("定时会议")},
        }));
}

void TdmSMS::UpdateConference(int conferenceId, const QString &isValid, const QString &rid,
                              const QString &rcode)
{
    // The three texts are stored exactly as given.
    RunStatement(wxLogConnection(&TDataModule1::adoqryHYsendlog).database(),
                 QStringLiteral("UPDATE HYsend SET IsValid = ?, rid = ?, rcode = ? WHERE id = ?"),
                 {isValid, rid, rcode, conferenceId});
}

int TdmSMS::InsertWebMessageSend(const QString &scheduledTime, int phoneCount, int sendCount,
                                 const QString &content, const QString &title,
                                 const QString &sendType)
{
    // The message body is encoded as GB18030 and then Base64 before it is stored, while the title
    // goes to sendtit as plain text.
    return insertWxSendHeader(&TDataModule1::adoqryWXsendlog, QStringLiteral("wxsend"),
                              QStringLiteral("sendtit"), scheduledTime, phoneCount, sendCount,
                              Base64EncodeToString(EncodeGb18030(content)), title, sendType);
}

void TdmSMS::InsertWebMessageSendDetail(int logId, const QString &phoneCountText,
                                        const QString &phoneNumbers, const QString &response)
{
    // Details use the connection of adoqryWXXJsendlog, and the header and counts that of
    // adoqryWXsendlog.
    insertWxSendDetail(&TDataModule1::adoqryWXXJsendlog, QStringLiteral("wxsenddetail"), logId,
                       phoneCountText, phoneNumbers, response);
}

void TdmSMS::UpdateWebMessageSendCounts(int logId, int okCount, int wrongCount)
{
    updateWxSendCounts(&TDataModule1::adoqryWXsendlog, QStringLiteral("wxsend"), logId, okCount,
                       wrongCount);
}
