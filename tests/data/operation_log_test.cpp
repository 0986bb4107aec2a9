/*
 * Tests WriteOperationLog against the syslog table. Nothing is written until
 * Session.SessionStarted is set. After that, each call adds one row holding
 * Session.CurrentOperator, the text and the fixture clock's time. The row commits or rolls back
 * with the caller's InTransaction, and text longer than 255 UTF-16 units is cut without splitting
 * a surrogate pair.
 */
#include "data/sql_statement.h"
#include "data/transaction.h"
#include "tests/support/database_fixture.h"

#include <QSqlQuery>

#include <stdexcept>

namespace {

class OperationLogTest : public DatabaseFixture {
protected:
    // The operator set here is what each written row must carry in czy.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        Session.CurrentOperator = QStringLiteral("张三");
    }

    // lastText reads the newest row by descending id, and gives a null QString when syslog is
    // empty.
    qint64 logRows() { return scalar(QStringLiteral("select count(*) from syslog")); }
    QString lastText()
    {
        QSqlQuery query = RunStatement(m_module->connClient.database(),
                                       QStringLiteral("select cznr from syslog order by id desc"));
        return query.next() ? query.value(0).toString() : QString();
    }
};

// The first call comes before the session starts and must leave the row count unchanged. The clock
// is then fixed so that eventdate can be compared as "2026-02-28 23:59:59", and the apostrophe in
// the text is stored unchanged.
TEST_F(OperationLogTest, WritesNothingBeforeTheSessionStartsThenOperatorTextAndTime)
{
    const qint64 before = logRows();
    m_module->WriteOperationLog(QStringLiteral("操作员登陆。"));
    EXPECT_EQ(logRows(), before);

    Session.SessionStarted = true;
    m_clock.set(QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)));
    m_module->WriteOperationLog(QStringLiteral("删除操作员：O'Brien"));
    ASSERT_EQ(logRows(), before + 1);
    QSqlQuery query = RunStatement(
        m_module->connClient.database(),
        QStringLiteral("select czy, cznr, eventdate from syslog order by id desc limit 1"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("张三"));
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("删除操作员：O'Brien"));
    EXPECT_EQ(query.value(2).toString(), QStringLiteral("2026-02-28 23:59:59"));
}

// The runtime_error thrown inside InTransaction rolls back the log row and reaches the caller. No
// transaction is left open afterwards, and a lambda that returns normally commits its row.
TEST_F(OperationLogTest, RowBelongsToTheCallersTransaction)
{
    Session.SessionStarted = true;
    const qint64 before = logRows();
    EXPECT_THROW(InTransaction(m_module->connClient,
                               [&] {
                                   m_module->WriteOperationLog(QStringLiteral("回滚的。"));
                                   throw std::runtime_error("caller failed");
                               }),
                 std::runtime_error);
    EXPECT_EQ(logRows(), before);
    EXPECT_FALSE(m_module->connClient.inTransaction());

    InTransaction(m_module->connClient,
                  [&] { m_module->WriteOperationLog(QStringLiteral("提交的。")); });
    EXPECT_EQ(logRows(), before + 1);
    EXPECT_EQ(lastText(), QStringLiteral("提交的。"));
}

// 300 characters are cut to the first 255.
TEST_F(OperationLogTest, OverLongTextIsCutToTheColumnInsteadOfFailing)
{
    Session.SessionStarted = true;
    const QString longText = QString(300, u'长');
    m_module->WriteOperationLog(longText);
    EXPECT_EQ(lastText(), longText.left(255));
    // A character outside the basic plane is never split in half at the cut.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The two-unit emoji would straddle the 255 limit, so it is dropped whole, along with "tail",
    // leaving the 254 x characters.
    m_module->WriteOperationLog(QString(254, u'x') + emoji + QStringLiteral("tail"));
    EXPECT_EQ(lastText(), QString(254, u'x'));
}

} // namespace
