/*
 * Tests the receiving of reply messages. It covers the parser that splits one record into number,
 * text and time, the splitter that cuts a whole reply into records, and then the received page
 * driven through a timer, a checkbox and a spin box owned by the fixture. Each fetch starts with a
 * click on the receive button and ends when the page stops the timer. Stored rows land in the
 * receivedMsg table, one toast reports the count, and the page grid shows the rows joined to
 * member names. Records the database refuses are kept in a pending file and stored by the next
 * fetch.
 */
#include "messaging/received/TReceivedPage.h"
#include "messaging/received/received_inbox.h"
#include "messaging/received/received_records.h"
#include "tests/messaging/triggered_sms_fixture.h"
#include "tests/support/hang_guard.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The number is the text before the first '#'. With three or more fields the time is the text
// after the last '#', and everything between them is the message, so a '#' inside the message
// survives. Two fields give number and message only, and surrounding CR LF is trimmed.
TEST(ReceivedRecordsTest, FieldsAreNumberTextAndTime)
{
    struct Case {
        QString record;
        ReceivedRecord expected;
    };
    const Case cases[] = {
        {QStringLiteral("13800000001#你好#2026-12-12 10:00:00"),
         {QStringLiteral("13800000001"), QStringLiteral("你好"),
          QStringLiteral("2026-12-12 10:00:00")}},
        {QStringLiteral("13800000001#价格#50元#2026-12-12 10:00:00"),
         {QStringLiteral("13800000001"), QStringLiteral("价格#50元"),
          QStringLiteral("2026-12-12 10:00:00")}},
        {QStringLiteral("\r\n13800000002#第一行\r\n第二行#2026-12-12 10:01:00\r\n"),
         {QStringLiteral("13800000002"), QStringLiteral("第一行\r\n第二行"),
          QStringLiteral("2026-12-12 10:01:00")}},
        {QStringLiteral("13800000003#只有两段"),
         {QStringLiteral("13800000003"), QStringLiteral("只有两段"), QString()}},
        {QStringLiteral("13800000004"), {QStringLiteral("13800000004"), QString(), QString()}},
    };
    for (const Case &item : cases) {
        const ReceivedRecord parsed = ParseReceivedRecord(item.record);
        EXPECT_EQ(parsed.Mobile, item.expected.Mobile) << item.record.toStdString();
        EXPECT_EQ(parsed.MsgBody, item.expected.MsgBody) << item.record.toStdString();
        EXPECT_EQ(parsed.ReceiveTime, item.expected.ReceiveTime) << item.record.toStdString();
    }
    // Records are separated by "||". A line break standing between separators is dropped, the
    // trailing separator adds no empty record, and an empty reply gives no records.
    EXPECT_EQ(SplitReceivedReply(QStringLiteral("a#b#c||\r\n||d#e#f||")),
              (QStringList{QStringLiteral("a#b#c"), QStringLiteral("d#e#f")}));
    EXPECT_TRUE(SplitReceivedReply(QString()).isEmpty());
}

class ReceivedMessagesTest : public TriggeredSmsFixture {
protected:
    void SetUp() override
    {
        TriggeredSmsFixture::SetUp();
        m_timer.setObjectName(QStringLiteral("tmrRcvMsg"));
        // The value range is in minutes. The automatic test below relies on this minimum of 5 to
        // clamp a smaller entry.
        m_interval.setRange(5, 10000);
        // The page keeps pointers to the fixture's timer, checkbox and spin box. TearDown
        // therefore destroys the page before the base teardown runs.
        m_page = std::make_unique<TReceivedPage>(&m_timer, &m_automatic, &m_interval);
        m_page->resize(760, 300);
        m_page->show();
    }

    void TearDown() override
    {
        m_page.reset();
        TriggeredSmsFixture::TearDown();
    }

    // "接收回复短信" without automatic receiving: one fetch at the timer's next tick.
    void receiveOnce()
    {
        // A zero interval makes the fetch started by the click run at the next pass of the event
        // loop. After a fetch without automatic receiving the page stops the timer, and the wait
        // watches for that stop within the hang guard's limit.
        m_timer.setInterval(0);
        QTest::mouseClick(m_page->bsSkinButton116, Qt::LeftButton);
        EXPECT_TRUE(m_timer.isActive());
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_timer.isActive(); }, HangGuardMilliseconds));
    }

    QList<QStringList> storedRows()
    {
        // Rows are read in id order, so their indexes follow the order of the records in the
        // reply.
        QList<QStringList> rows;
        QSqlQuery query(m_module->connClient.database());
        query.exec(QStringLiteral(
            "SELECT MsgType, Mobile, MsgBody, ReceiveTime FROM receivedMsg ORDER BY id"));
        while (query.next())
            rows.append({query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString()});
        return rows;
    }

    void exec(const QString &sql)
    {
        QSqlQuery query(m_module->connClient.database());
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }

    QString gridText(int row, int column) const
    {
        return m_page->bsSkinDBGrid19->model()->index(row, column).data().toString();
    }

    QTimer m_timer;
    QCheckBox m_automatic;
    QSpinBox m_interval;
    std::unique_ptr<TReceivedPage> m_page;
};

TEST_F(ReceivedMessagesTest, TwoQueuedRecordsGiveTwoRowsOneToastAndTheGridShowsThem)
{
    // Two records are queued in the simulated inbox. One fetch must store both as SMS rows, show
    // one toast that counts both, and list them in the grid.
    m_simulator->queueInbox(QStringLiteral("v100"),
                            {QStringLiteral("13800000001#好的，明天到#2026-12-12 10:00:00"),
                             QStringLiteral("13800000002#谢谢#2026-12-12 10:05:00")});
    receiveOnce();
    const QList<QStringList> rows = storedRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].mid(0, 3), (QStringList{QStringLiteral("短信"), QStringLiteral("13800000001"),
                                              QStringLiteral("好的，明天到")}));
    EXPECT_TRUE(rows[1][3].startsWith(QStringLiteral("2026-12-12"))) << rows[1][3].toStdString();
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts[0].title, QStringLiteral("有新信息"));
    EXPECT_EQ(m_toasts[0].text, QStringLiteral("共接收到 2 条新信息。"));
    EXPECT_EQ(m_toasts[0].tag, 1);

    QTableView *grid = m_page->bsSkinDBGrid19;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(gridText(1, 2), QStringLiteral("13800000002"));
    EXPECT_EQ(gridText(1, 4), QStringLiteral("谢谢"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("回复手机号码"));
    // Checks the grid layout: column 1 is 100 wide, column 3 is 120 wide and column 5 is hidden.
    EXPECT_EQ(grid->columnWidth(1), 100);
    EXPECT_EQ(grid->columnWidth(3), 120);
    EXPECT_TRUE(grid->isColumnHidden(5));
    m_page->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/received_page.png"));

    // Nothing new: no row, no toast, and the timer is off again.
    receiveOnce();
    EXPECT_EQ(storedRows().size(), 2);
    EXPECT_EQ(m_toasts.size(), 1);
    EXPECT_FALSE(m_timer.isActive());
}

TEST_F(ReceivedMessagesTest, HashesLineBreaksAndShortRecordsKeepTheirFields)
{
    providersim::FaultRule rule;
    rule.service = QStringLiteral("gateway");
    rule.operation = QStringLiteral("Get");
    rule.mode = QStringLiteral(
        "reply:13800000001#价格#50元#2026-12-12 10:00:00||13800000002#第一行\r\n第二行#"
        "2026-12-12 10:01:00||13800000003#只有两段||");
    // The gateway's Get reply is replaced with three records. One has a '#' in its message, one
    // has a CR LF, and one has no time. All three must be stored with their fields intact.
    m_simulator->addFault(rule);
    receiveOnce();
    const QList<QStringList> rows = storedRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][2], QStringLiteral("价格#50元"));
    EXPECT_EQ(rows[1][2], QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(rows[2][1], QStringLiteral("13800000003"));
    EXPECT_EQ(rows[2][2], QStringLiteral("只有两段"));
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts[0].text, QStringLiteral("共接收到 3 条新信息。"));
}

TEST_F(ReceivedMessagesTest, RecordsTheDatabaseRefusedAreStoredByTheNextFetch)
{
    // A trigger aborts every insert into receivedMsg, so the first fetch stores nothing and shows
    // no toast.
    exec(QStringLiteral("CREATE TRIGGER refuse_received BEFORE INSERT ON receivedMsg "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    m_simulator->queueInbox(QStringLiteral("v100"),
                            {QStringLiteral("13800000001#一#2026-12-12 10:00:00"),
                             QStringLiteral("13800000002#二#2026-12-12 10:01:00")});
    receiveOnce();
    EXPECT_TRUE(storedRows().isEmpty());
    EXPECT_TRUE(m_toasts.isEmpty());
    const QString pending = ReceivedPendingFile();
    // The two refused records are kept in the pending file, which must give no permission to group
    // or others (mask 0077).
    ASSERT_TRUE(QFile::exists(pending));
    EXPECT_EQ(QFile::permissions(pending) & 0x0077, QFileDevice::Permissions());

    // Once the trigger is dropped, the next fetch stores the two pending records before the new
    // one, as the row order shows. It gives one toast for all three and removes the pending file.
    exec(QStringLiteral("DROP TRIGGER refuse_received"));
    m_simulator->queueInbox(QStringLiteral("v100"),
                            {QStringLiteral("13800000003#三#2026-12-12 10:02:00")});
    receiveOnce();
    const QList<QStringList> rows = storedRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][2], QStringLiteral("一"));
    EXPECT_EQ(rows[2][2], QStringLiteral("三"));
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts[0].text, QStringLiteral("共接收到 3 条新信息。"));
    EXPECT_FALSE(QFile::exists(pending));
}

TEST_F(ReceivedMessagesTest, MembersSharingTheSendersNumberGiveOneGridRow)
{
    // Two members share the sender's number. The joined grid must still show one row for the one
    // message, with the name of the member inserted first.
    exec(QStringLiteral("INSERT INTO Custom (khmc, sj) VALUES ('张三', '13800000001')"));
    exec(QStringLiteral("INSERT INTO Custom (khmc, sj) VALUES ('李四', '13800000001')"));
    m_simulator->queueInbox(QStringLiteral("v100"),
                            {QStringLiteral("13800000001#在吗#2026-12-12 10:00:00")});
    receiveOnce();
    QAbstractItemModel *model = m_page->bsSkinDBGrid19->model();
    ASSERT_EQ(model->rowCount(), 1);
    // The name column is found by its header title instead of a fixed index.
    int nameColumn = -1;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == QLatin1String("khmc"))
            nameColumn = column;
    }
    ASSERT_GE(nameColumn, 0);
    EXPECT_EQ(gridText(0, nameColumn), QStringLiteral("张三"));
}

TEST_F(ReceivedMessagesTest, AutomaticTicksUseTheIntervalInMinutesAndKeepRunning)
{
    // With automatic receiving on, each tick turns the spin box value into minutes and leaves the
    // timer running. The entry 3 lies below the spin box minimum of 5 set in SetUp, so it clamps
    // to 5 and the interval becomes 5*60*1000 = 300000 ms. The entry 7 gives 420000 ms.
    m_automatic.setChecked(true);
    for (const auto &[entered, minutes] : {std::pair{3, 5}, std::pair{7, 7}}) {
        m_interval.setValue(entered);
        // Starting at 0 makes the first tick come at once. The wait ends when that tick has
        // replaced the zero interval.
        m_timer.start(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_timer.interval() != 0; },
                                    HangGuardMilliseconds));
        EXPECT_EQ(m_timer.interval(), minutes * 60 * 1000);
        EXPECT_TRUE(m_timer.isActive());
        EXPECT_EQ(m_interval.value(), minutes);
    }
}

} // namespace
