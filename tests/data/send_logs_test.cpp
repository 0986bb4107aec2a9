/*
 * Tests the send-log part of the data module: headers of sent messages, their per-number details,
 * scheduled sends, monthly counts, clearing and received messages. logAt sets the fixture clock
 * before InsertSendLog, so a header's send time is the given stamp. The returned id ties details
 * and count updates to that one header. Readers fill the module's datasets qrySendLog,
 * qrySendDetail and qrydssenddetail, read back by field name, while select and scalar check stored
 * columns directly. Texts with quotes, percent signs and underscores show that values are stored
 * verbatim and that searches match literally.
 */
#include "tests/support/database_fixture.h"

#include "core/datetime_text.h"
#include "data/sql_statement.h"

#include <QSqlQuery>

namespace {

// SuccessWithCount begins with Success's text and adds a count; the readers below count both as
// success and Refusal as failure.
const QString Success = QStringLiteral("发送成功。");
const QString SuccessWithCount = QStringLiteral("发送成功。条数： 2 条");
const QString Refusal = QStringLiteral("余额不足，发送失败");

class SendLogsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
    }

    // Runs bound SQL on the client connection to check stored columns directly.
    QSqlQuery select(const QString &sql, const QVariantList &values = {})
    {
        return RunStatement(m_module->connClient.database(), sql, values);
    }

    // The clock is set first because InsertSendLog stamps sendtime from it; okCount is what the
    // monthly counts later add up.
    int logAt(const QString &stamp, const QString &content, int okCount = 0)
    {
        m_clock.set(*datetime::ParseDateTime(stamp));
        return m_module->InsertSendLog(QStringLiteral("普通短信"), 1, 1, okCount, 0, 0, content);
    }

    // Sorting makes comparisons independent of the order in which a reader returns rows.
    QStringList listed(TDataset &dataset, const QString &field)
    {
        QStringList texts;
        for (int row = 0; row < dataset.recordCount(); ++row)
            texts << dataset.text(row, field);
        texts.sort();
        return texts;
    }
};

TEST_F(SendLogsTest, TwoHeadersWithOneContentInOneSecondKeepTheirOwnIdsAndDetails)
{
    // Both headers share content and second, so only the returned id tells them apart.
    const int first = logAt(QStringLiteral("2026-12-12 09:30:00"), QStringLiteral("同一条"));
    const int second = logAt(QStringLiteral("2026-12-12 09:30:00"), QStringLiteral("同一条"));
    ASSERT_GT(first, 0);
    ASSERT_NE(first, second);
    m_module->InsertSendDetail(first, QStringLiteral("13800000001"), QStringLiteral("同一条"),
                               Success);
    m_module->InsertSendDetail(second, QStringLiteral("13800000002"), QStringLiteral("同一条"),
                               Refusal);
    m_module->UpdateSendLogCounts(first, 1, 0);
    m_module->UpdateSendLogCounts(second, 0, 1);

    // Mode 1 lists every detail of the header, as the mode table further down shows.
    m_module->OpenSendDetails(first, 1);
    EXPECT_EQ(listed(m_module->qrySendDetail, QStringLiteral("phonenum")),
              QStringList{QStringLiteral("13800000001")});
    m_module->OpenSendDetails(second, 1);
    EXPECT_EQ(listed(m_module->qrySendDetail, QStringLiteral("phonenum")),
              QStringList{QStringLiteral("13800000002")});
    // The counts written by UpdateSendLogCounts are read back, and sendtime equals the clock
    // stamp.
    QSqlQuery counts = select(QStringLiteral("SELECT oknum, wrongnum, sendtime, SendType FROM "
                                             "sendlog WHERE id = ?"),
                              {second});
    ASSERT_TRUE(counts.next());
    EXPECT_EQ(counts.value(0).toInt(), 0);
    EXPECT_EQ(counts.value(1).toInt(), 1);
    EXPECT_EQ(counts.value(2).toString(), QStringLiteral("2026-12-12 09:30:00"));
}

TEST_F(SendLogsTest, QuotesPercentAndChineseReadBackVerbatimAndSearchIsLiteral)
{
    // Content, number and response mix a single quote, a percent sign and an underscore with
    // Chinese text; each must come back unchanged.
    const QString content = QStringLiteral("O'Brien 先生：本周 100% 返现_");
    const QString number = QStringLiteral("138'0000");
    const QString response = QStringLiteral("号码'无效' 50%");
    const int id = logAt(QStringLiteral("2026-12-12 10:00:00"), content);
    // This second header's content has no %, _ or ', so a search that treated % or _ as a wildcard
    // would match it too.
    logAt(QStringLiteral("2026-12-12 11:00:00"), QStringLiteral("普通通知 100 元"));
    m_module->InsertSendDetail(id, number, content, response);

    m_module->OpenSendDetails(id, 1);
    ASSERT_EQ(m_module->qrySendDetail.recordCount(), 1);
    EXPECT_EQ(m_module->qrySendDetail.text(QStringLiteral("phonenum")), number);
    EXPECT_EQ(m_module->qrySendDetail.text(QStringLiteral("Response")), response);
    EXPECT_EQ(m_module->qrySendDetail.text(QStringLiteral("sendconn")), content);

    const QDate day(2026, 12, 12);
    for (const QString &search : {QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("'")}) {
        m_module->SearchSendLogs(search, day, day);
        ASSERT_EQ(m_module->qrySendLog.recordCount(), 1) << search.toStdString();
        // The one header found is the one whose content holds the searched character.
        EXPECT_EQ(m_module->qrySendLogsendconnGetText(0), content);
    }
    // An empty search lists every header in the date range.
    m_module->SearchSendLogs(QString(), day, day);
    EXPECT_EQ(m_module->qrySendLog.recordCount(), 2);
}

TEST_F(SendLogsTest, SearchCoversTheWholeLastDayInBothForms)
{
    // The stamps straddle midnight at both ends of 31 March 2026. Each header's content is its own
    // stamp, so a search for 2026 matches them all.
    for (const char *stamp : {"2026-03-30 23:59:59", "2026-03-31 00:00:00", "2026-03-31 18:30:00",
                              "2026-04-01 00:00:00"}) {
        logAt(QString::fromLatin1(stamp), QString::fromLatin1(stamp));
    }
    const struct {
        QDate first;
        QDate last;
        QStringList expected;
    } cases[] = {
        {QDate(2026, 3, 31), QDate(2026, 3, 31),
         {QStringLiteral("2026-03-31 00:00:00"), QStringLiteral("2026-03-31 18:30:00")}},
        {QDate(2026, 3, 1), QDate(2026, 3, 31),
         {QStringLiteral("2026-03-30 23:59:59"), QStringLiteral("2026-03-31 00:00:00"),
          QStringLiteral("2026-03-31 18:30:00")}},
    };
    // Whether the range is one day or a month, the last day counts up to its end and 1 April
    // 00:00:00 falls outside; 30 March is only in the month range.
    for (const auto &each : cases) {
        m_module->SearchSendLogs(QStringLiteral("2026"), each.first, each.last);
        EXPECT_EQ(listed(m_module->qrySendLog, QStringLiteral("sendconn")), each.expected);
    }
}

TEST_F(SendLogsTest, EveryReaderTakesAnAnswerContainingSuccessAsSuccess)
{
    const int id = logAt(QStringLiteral("2026-12-12 10:00:00"), QStringLiteral("内容"));
    const int other = logAt(QStringLiteral("2026-12-12 10:00:01"), QStringLiteral("内容"));
    m_module->InsertSendDetail(id, QStringLiteral("13800000001"), QStringLiteral("内容"),
                               Success);
    m_module->InsertSendDetail(id, QStringLiteral("13800000002"), QStringLiteral("内容"),
                               SuccessWithCount);
    // The same refusal twice for one number is one row for the resend.
    for (int repeat = 0; repeat < 2; ++repeat) {
        m_module->InsertSendDetail(id, QStringLiteral("13800000003"), QStringLiteral("内容"),
                                   Refusal);
    }
    m_module->InsertSendDetail(other, QStringLiteral("13800000009"), QStringLiteral("内容"),
                               Refusal);

    // Mode 1 lists every detail of the header, -1 only refusals and 0 only answers containing the
    // success text; the other header's refusal never appears.
    const struct {
        int mode;
        QStringList numbers;
    } modes[] = {
        {1, {"13800000001", "13800000002", "13800000003", "13800000003"}},
        {-1, {"13800000003", "13800000003"}},
        {0, {"13800000001", "13800000002"}},
    };
    for (const auto &each : modes) {
        EXPECT_EQ(m_module->OpenSendDetails(id, each.mode), 0);
        EXPECT_EQ(listed(m_module->qrySendDetail, QStringLiteral("phonenum")), each.numbers)
            << each.mode;
    }

    // The failed-number list has one row per number, so the refusal stored twice for 13800000003
    // appears once, with its response.
    m_module->OpenFailedNumbers(id);
    ASSERT_EQ(m_module->qrySendDetail.recordCount(), 1);
    EXPECT_EQ(m_module->qrySendDetail.text(QStringLiteral("PhoneNum")),
              QStringLiteral("13800000003"));
    EXPECT_EQ(m_module->qrySendDetail.text(QStringLiteral("Response")), Refusal);

    // InsertTimedSend returns the new scheduled send's id, which its details are keyed by.
    const int timed = m_module->InsertTimedSend(3, 3, QDateTime(QDate(2026, 12, 24), QTime(8, 0)),
                                                QStringLiteral("内容"), false);
    const QStringList answers = {Success, SuccessWithCount, Refusal};
    for (int index = 0; index < answers.size(); ++index) {
        m_module->InsertTimedSendDetail(timed, QStringLiteral("1390000000%1").arg(index),
                                        QStringLiteral("内容"), answers.at(index));
    }
    // For timed details, -1 gives only the refusal, while 0 lists all three answers.
    m_module->OpenTimedSendDetails(timed, -1);
    EXPECT_EQ(listed(m_module->qrydssenddetail, QStringLiteral("Response")),
              QStringList{Refusal});
    m_module->OpenTimedSendDetails(timed, 0);
    EXPECT_EQ(m_module->qrydssenddetail.recordCount(), 3);
}

TEST_F(SendLogsTest, TimedSendRecordsItsModeCountsAndScheduledTime)
{
    // The first two values are stored as phonenum and sendnum, then come the scheduled time and
    // the content; the last flag becomes SendType 1 or 0.
    const int personalised = m_module->InsertTimedSend(
        2, 4, QDateTime(QDate(2026, 12, 24), QTime(20, 5, 9)), QStringLiteral("圣诞'快乐"), true);
    const int ordinary = m_module->InsertTimedSend(1, 1, QDateTime(QDate(2026, 12, 25), QTime()),
                                                   QStringLiteral("x"), false);
    ASSERT_GT(personalised, 0);
    ASSERT_NE(personalised, ordinary);
    // Only oknum and wrongnum change; the other columns keep what the insert wrote.
    m_module->UpdateTimedSendCounts(personalised, 3, 1);
    QSqlQuery row = select(QStringLiteral("SELECT phonenum, sendnum, oknum, wrongnum, sendconn, "
                                          "dstime, isvalid, SendType FROM dssend WHERE id = ?"),
                           {personalised});
    ASSERT_TRUE(row.next());
    // dstime keeps the scheduled time in stored form, isvalid starts at 1, and the quote in the
    // content is kept.
    const QVariantList expected = {2, 4, 3, 1, QStringLiteral("圣诞'快乐"),
                                   QStringLiteral("2026-12-24 20:05:09"), 1, 1};
    for (int column = 0; column < expected.size(); ++column)
        EXPECT_EQ(row.value(column).toString(), expected.at(column).toString()) << column;
    EXPECT_EQ(scalar(QStringLiteral("SELECT SendType FROM dssend WHERE id = ?"), {ordinary}), 0);
}

TEST_F(SendLogsTest, MonthlyCountsAddScheduledSendsByTheirScheduledMonth)
{
    // The March 2014 logs carry 4 and 6 ok messages; the 2013 log of 100 belongs to another year
    // and is not counted.
    logAt(QStringLiteral("2014-03-02 10:00:00"), QStringLiteral("a"), 4);
    logAt(QStringLiteral("2014-03-31 23:00:00"), QStringLiteral("b"), 6);
    logAt(QStringLiteral("2013-03-15 10:00:00"), QStringLiteral("other year"), 100);
    const int march = m_module->InsertTimedSend(5, 5, QDateTime(QDate(2014, 3, 20), QTime(9, 0)),
                                                QStringLiteral("c"), false);
    // The send scheduled for 20 March adds its 5 ok messages to March, giving 4 + 6 + 5 = 15.
    m_module->UpdateTimedSendCounts(march, 5, 0);
    // Scheduled in May only: the month is still named.
    const int may = m_module->InsertTimedSend(2, 2, QDateTime(QDate(2014, 5, 1), QTime(9, 0)),
                                              QStringLiteral("d"), false);
    m_module->UpdateTimedSendCounts(may, 2, 0);

    MonthlyTotals counts;
    // Every month starts as {9, 9}, which proves all twelve are overwritten; months without sends
    // become a default total.
    counts.fill(MonthlyTotal{9, 9});
    m_module->GetMonthlySmsCounts(2014, counts);
    for (int month = 1; month <= 12; ++month) {
        const MonthlyTotal expected = month == 3 ? MonthlyTotal{3, 15}
                                      : month == 5 ? MonthlyTotal{5, 2}
                                                   : MonthlyTotal{};
        EXPECT_EQ(counts[static_cast<std::size_t>(month - 1)], expected) << month;
    }
}

TEST_F(SendLogsTest, ClearingDeletesLogsAndDetailsAndRequeriesTheList)
{
    const int id = logAt(QStringLiteral("2026-12-12 10:00:00"), QStringLiteral("内容"));
    m_module->InsertSendDetail(id, QStringLiteral("13800000001"), QStringLiteral("内容"),
                               Success);
    m_module->OpenSendLogsBetween(QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_EQ(m_module->qrySendLog.recordCount(), 1);
    // Logs and details are both emptied, and the list stays open, requeried to zero rows.
    m_module->ClearSendLogs();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sendlog")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM senddetail")), 0);
    EXPECT_TRUE(m_module->qrySendLog.active());
    EXPECT_EQ(m_module->qrySendLog.recordCount(), 0);
}

TEST_F(SendLogsTest, ReceivedMessageReportsWhetherItWasStored)
{
    // The quote and percent sign in the body are stored verbatim, and the call returns true once
    // the row is written.
    EXPECT_TRUE(m_module->StoreReceivedMessage(QStringLiteral("1"), QStringLiteral("13800000001"),
                                               QStringLiteral("回复'TD' 100%"),
                                               QStringLiteral("2026-12-12 08:01:02")));
    // A time in a form of its own is kept rather than losing the message.
    EXPECT_TRUE(m_module->StoreReceivedMessage(QStringLiteral("1"), QStringLiteral("13800000002"),
                                               QStringLiteral("好"), QStringLiteral("20261212")));
    QSqlQuery rows = select(
        QStringLiteral("SELECT MsgType, Mobile, MsgBody, ReceiveTime FROM receivedMsg ORDER BY id"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(2).toString(), QStringLiteral("回复'TD' 100%"));
    EXPECT_EQ(rows.value(3).toString(), QStringLiteral("2026-12-12 08:01:02"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(3).toString(), QStringLiteral("20261212"));
    // The result set is released before the databases close.
    rows = QSqlQuery();

    m_module->CloseDatabases();
    // With the databases closed, the message cannot be stored, and the call reports false instead
    // of throwing.
    EXPECT_FALSE(m_module->StoreReceivedMessage(QStringLiteral("1"),
                                                QStringLiteral("13800000003"),
                                                QStringLiteral("丢不得"), QString()));
}

} // namespace
