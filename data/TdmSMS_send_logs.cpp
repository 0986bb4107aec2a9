// SMS send logs, scheduled sends, received messages and the monthly SMS counts (connClient).
#include "data/TdmSMS.h"

#include "core/datetime_text.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/transaction.h"
#include "platform/vcl/clock.h"

#include <QDebug>
#include <QSqlQuery>

namespace {

// The one test of success for every reader: the answer contains this text (the send page
// also writes "发送成功。条数： 2 条").
const QString SuccessText = QStringLiteral("发送成功。");
// COALESCE makes a null Response count as failed. Succeeded is the exact complement, and both bind
// SuccessText as their one parameter.
const QString Failed = QStringLiteral("instr(COALESCE(Response, ''), ?) = 0");
const QString Succeeded = QStringLiteral("instr(COALESCE(Response, ''), ?) > 0");

// Throws DatabaseError when the dataset has no connection or that connection is not open. Each
// writer below therefore fails before running any SQL.
QSqlDatabase databaseOf(const TDataset &dataset)
{
    if (!dataset.connection() || !dataset.connection()->connected())
        throw DatabaseError(QStringLiteral("数据集 %1 没有打开的连接。").arg(dataset.name()));
    return dataset.connection()->database();
}

} // namespace

int TdmSMS::newRowId(qint64 insertedId)
{
    // An id of 0 or less means no row id came back and maps to -1. Larger ids are narrowed to int.
    return insertedId > 0 ? static_cast<int>(insertedId) : -1;
}

int TdmSMS::InsertSendLog(const QString &type, int phoneCount, int sendCount, int okCount,
                          int wrongCount, int sendType, const QString &content)
{
    // The log row is stamped with the current time. The counts given here can be overwritten later
    // by UpdateSendLogCounts with the same id.
    return newRowId(InsertRow(databaseOf(qrySendLogRec), QStringLiteral("sendlog"),
                          {
                              {QStringLiteral("type"), type},
                              {QStringLiteral("sendtime"), datetime::StoredDateTime(vcl::Now())},
                              {QStringLiteral("phonenum"), phoneCount},
                              {QStringLiteral("sendnum"), sendCount},
                              {QStringLiteral("oknum"), okCount},
                              {QStringLiteral("wrongnum"), wrongCount},
                              {QStringLiteral("SendType"), sendType},
                              {QStringLiteral("sendconn"), content},
                          }));
}

void TdmSMS::InsertSendDetail(int logId, const QString &phoneNumber, const QString &content,
                              const QString &response)
{
    // Detail rows point to their log through logId. The id of the new detail row is not used.
    InsertRow(databaseOf(qrySendLogRec), QStringLiteral("senddetail"),
              {
                  {QStringLiteral("logId"), logId},
                  {QStringLiteral("phonenum"), phoneNumber},
                  {QStringLiteral("Response"), response},
                  {QStringLiteral("sendconn"), content},
                  {QStringLiteral("CTime"), datetime::StoredDateTime(vcl::Now())},
              });
}

void TdmSMS::UpdateSendLogCounts(int logId, int okCount, int wrongCount)
{
    // Both counts are overwritten, not added to.
    RunStatement(databaseOf(qrySendLogRec),
                 QStringLiteral("UPDATE sendlog SET oknum = ?, wrongnum = ? WHERE id = ?"),
                 {okCount, wrongCount, logId});
}

int TdmSMS::InsertTimedSend(int phoneCount, int sendCount, const QDateTime &scheduledTime,
                            const QString &content, bool personalised)
{
    // A scheduled send starts with zero ok and wrong counts and isvalid 1. SendType is 1 when
    // personalised and 0 otherwise.
    return newRowId(InsertRow(databaseOf(qryDssendRec), QStringLiteral("dssend"),
                          {
                              {QStringLiteral("phonenum"), phoneCount},
                              {QStringLiteral("sendnum"), sendCount},
                              {QStringLiteral("oknum"), 0},
                              {QStringLiteral("wrongnum"), 0},
                              {QStringLiteral("sendconn"), content},
                              {QStringLiteral("dstime"), datetime::StoredDateTime(scheduledTime)},
                              {QStringLiteral("isvalid"), 1},
                              {QStringLiteral("SendType"), personalised ? 1 : 0},
                          }));
}

void TdmSMS::InsertTimedSendDetail(int timedSendId, const QString &phoneNumber,
                                   const QString &content, const QString &response)
{
    InsertRow(databaseOf(qryDssendRec), QStringLiteral("dssenddetail"),
              {
                  {QStringLiteral("dsid"), timedSendId},
                  {QStringLiteral("phonenum"), phoneNumber},
                  {QStringLiteral("sendconn"), content},
                  {QStringLiteral("Response"), response},
              });
}

void TdmSMS::UpdateTimedSendCounts(int timedSendId, int okCount, int wrongCount)
{
    RunStatement(databaseOf(qryDssendRec),
                 QStringLiteral("UPDATE dssend SET oknum = ?, wrongnum = ? WHERE id = ?"),
                 {okCount, wrongCount, timedSendId});
}

void TdmSMS::SearchSendLogs(const QString &content, const QDate &firstDate,
                            const QDate &lastDate)
{
    // One day or several: the same half-open range up to the start of the day after.
    qrySendLog.open(QStringLiteral("SELECT * FROM sendlog WHERE sendtime >= ? AND sendtime < ? "
                                   "AND COALESCE(sendconn, '') LIKE ? ESCAPE '\\'"),
                    {datetime::StoredDate(firstDate), datetime::StoredDayEnd(lastDate),
                     u'%' + EscapeLike(content) + u'%'});
}

int TdmSMS::OpenSendDetails(int logId, int mode)
{
    // mode -1 lists failures only and mode 0 successes only; any other mode lists every detail of
    // the log. The result is always 0.
    QString sql = QStringLiteral("SELECT * FROM senddetail WHERE logId = ?");
    QVariantList values = {logId};
    if (mode == -1 || mode == 0) {
        sql += QStringLiteral(" AND ") + (mode == -1 ? Failed : Succeeded);
        values << SuccessText;
    }
    qrySendDetail.open(sql, values);
    return 0;
}

int TdmSMS::OpenFailedNumbers(int logId)
{
    // Grouping collapses repeated number and response pairs into one row, so each failure reason
    // shows once per number.
    qrySendDetail.open(QStringLiteral("SELECT phonenum AS PhoneNum, Response FROM senddetail "
                                      "WHERE logId = ? AND %1 GROUP BY phonenum, Response")
                           .arg(Failed),
                       {logId, SuccessText});
    return 0;
}

void TdmSMS::OpenTimedSendDetails(int timedSendId, int mode)
{
    QString sql = QStringLiteral("SELECT phonenum AS PhoneNum, Response, SendTime, sendconn "
                                 "FROM dssenddetail WHERE dsid = ?");
    QVariantList values = {timedSendId};
    // Only -1 filters, to failures; every other mode lists every row, grouped by all four columns.
    if (mode == -1) {
        sql += QStringLiteral(" AND ") + Failed;
        values << SuccessText;
    }
    sql += QStringLiteral(" GROUP BY phonenum, Response, SendTime, sendconn");
    qrydssenddetail.open(sql, values);
}

namespace {

// Every row of one record, or the rows of one number.
void openDetailsOfNumber(TDataset &dataset, const QString &table, const QString &idColumn,
                         int recordId, const QString &number)
{
    // Table and column names are spliced in with arg() and come only from the constants the
    // callers pass.
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, idColumn);
    QVariantList values = {recordId};
    if (!number.isEmpty()) {
        sql += QStringLiteral(" AND phonenum = ?");
        values << number;
    }
    dataset.open(sql + QStringLiteral(" ORDER BY id"), values);
}

QStringList numbersOf(TDataset &dataset, const QString &table, const QString &idColumn,
                      int recordId)
{
    // The query runs directly on the dataset's database, so the dataset itself is not reopened.
    // The numbers come in row id order, repeats included.
    QSqlQuery query = RunStatement(
        databaseOf(dataset),
        QStringLiteral("SELECT phonenum FROM %1 WHERE %2 = ? ORDER BY id").arg(table, idColumn),
        {recordId});
    QStringList numbers;
    while (query.next())
        numbers << query.value(0).toString();
    return numbers;
}

} // namespace

void TdmSMS::SearchSendDetailNumber(int logId, const QString &number)
{
    openDetailsOfNumber(qrySendDetail, QStringLiteral("senddetail"), QStringLiteral("logId"),
                        logId, number);
}

void TdmSMS::SearchTimedSendDetailNumber(int timedSendId, const QString &number)
{
    openDetailsOfNumber(qrydssenddetail, QStringLiteral("dssenddetail"), QStringLiteral("dsid"),
                        timedSendId, number);
}

QStringList TdmSMS::SendLogNumbers(int logId)
{
    return numbersOf(qrySendDetail, QStringLiteral("senddetail"), QStringLiteral("logId"),
                     logId);
}

QStringList TdmSMS::TimedSendNumbers(int timedSendId)
{
    return numbersOf(qrydssenddetail, QStringLiteral("dssenddetail"), QStringLiteral("dsid"),
                     timedSendId);
}

void TdmSMS::ClearSendLogs()
{
    // Both deletes run in one transaction, so the log and its details are emptied together.
    InTransaction(connClient, [this] {
        RunStatement(connClient.database(), QStringLiteral("DELETE FROM sendlog"));
        RunStatement(connClient.database(), QStringLiteral("DELETE FROM senddetail"));
    });
    // The log grid is reopened with its last SQL, if it has any, so it shows the now-empty table.
    if (!qrySendLog.sql().isEmpty())
        qrySendLog.open();
}

void TdmSMS::GetMonthlySmsCounts(int year, MonthlyTotals &counts)
{
    // Months without rows keep the default MonthlyTotal. For example, 40 sent in March from
    // sendlog plus 10 scheduled for March in dssend give counts[2] a total of 50 and month 3.
    counts.fill(MonthlyTotal{});
    // Scheduled sends count in the month they were scheduled for.
    static const QString statements[] = {
        QStringLiteral("SELECT month(sendtime) AS M, SUM(oknum) AS sCount FROM sendlog "
                       "WHERE year(sendtime) = ? GROUP BY month(sendtime)"),
        QStringLiteral("SELECT month(dstime) AS M, SUM(oknum) AS sCount FROM dssend "
                       "WHERE year(dstime) = ? GROUP BY month(dstime)"),
    };
    for (const QString &sql : statements) {
        qrySendLogRec.open(sql, {year});
        const int rows = qrySendLogRec.recordCount();
        for (int row = 0; row < rows; ++row) {
            const int month = qrySendLogRec.value(row, QStringLiteral("M")).toInt();
            // A month outside 1 to 12, such as one read from a null date, would index outside
            // counts and is skipped.
            if (month < 1 || month > 12)
                continue;
            MonthlyTotal &entry = counts[static_cast<std::size_t>(month - 1)];
            entry.month = month;
            entry.total += qrySendLogRec.value(row, QStringLiteral("sCount")).toLongLong();
        }
    }
    // Both statements reuse qrySendLogRec, which is closed once the totals are read.
    qrySendLogRec.close();
}

bool TdmSMS::StoreReceivedMessage(const QString &messageType, const QString &mobile,
                                  const QString &body, const QString &receiveTime)
{
    // A time in a form of its own is kept as it came rather than losing the message.
    const std::optional<QDateTime> time = datetime::ParseDateTime(receiveTime);
    // A missing connection or a failed insert is logged and turns into false, so the caller never
    // sees the exception.
    try {
        InsertRow(databaseOf(qryRcvMsgsRec), QStringLiteral("receivedMsg"),
                  {
                      {QStringLiteral("MsgType"), messageType},
                      {QStringLiteral("Mobile"), mobile},
                      {QStringLiteral("MsgBody"), body},
                      {QStringLiteral("ReceiveTime"),
                       time ? datetime::StoredDateTime(*time) : receiveTime},
                  });
        return true;
    } catch (const DatabaseError &error) {
        qWarning().noquote() << "StoreReceivedMessage" << error.message();
        return false;
    }
}

QString TdmSMS::qrySendLogsendconnGetText(int row) const
{
    // This returns the sendconn text of the given row of the open send-log search.
    return qrySendLog.text(row, QStringLiteral("sendconn"));
}
