/*
 * Tests the triggered SMS send end to end against the simulator. Each test checks what the
 * provider received, the single sendlog row with its counts, the senddetail rows with the
 * provider's response, and the toast. The cases cover a success, a refused phrase, a failing
 * first-send-time record, quotes in the text and a missing log table.
 */
#include "data/sql_statement.h"
#include "tests/messaging/triggered_sms_fixture.h"

#include <stdexcept>

namespace {

class TriggeredSmsSenderTest : public TriggeredSmsFixture {
protected:
    // The one send log row as "type|phonenum|sendnum|oknum|wrongnum|SendType|sendconn".
    QString sendLogRow()
    {
        // Every row is read and the rows are joined by newlines, so a second row makes the
        // comparison fail instead of going unnoticed.
        QSqlQuery query = RunStatement(m_module->connClient.database(),
                                       QStringLiteral("SELECT type, phonenum, sendnum, oknum, "
                                                      "wrongnum, SendType, sendconn FROM sendlog"));
        QStringList rows;
        while (query.next()) {
            QStringList fields;
            for (int column = 0; column < 7; ++column)
                fields << query.value(column).toString();
            rows << fields.join(u'|');
        }
        return rows.join(u'\n');
    }

    // The detail rows as "phonenum|sendconn|Response".
    QStringList detailRows()
    {
        QSqlQuery query = RunStatement(
            m_module->connClient.database(),
            QStringLiteral("SELECT phonenum, sendconn, Response FROM senddetail ORDER BY id"));
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString() + u'|' + query.value(1).toString() + u'|'
                        + query.value(2).toString();
        return rows;
    }
};

TEST_F(TriggeredSmsSenderTest, SendsTheTextThroughTheTriggerAccountAndSignsLogAndToast)
{
    SendTriggeredSms(QStringLiteral("13800138000"), QStringLiteral("您好，本次消费100元"));

    // The text goes out unsigned, through the trigger account, though the main account has
    // another signature.
    EXPECT_EQ(sentMessages(), (QList<QStringList>{{QStringLiteral("v200"),
                                                    QStringLiteral("13800138000"),
                                                    QStringLiteral("您好，本次消费100元")}}));
    // The fields are: one number, one sent, one ok, none wrong, SendType 0, and the text with the
    // trigger signature appended as "【提醒】".
    EXPECT_EQ(sendLogRow(), QStringLiteral("短信|1|1|1|0|0|您好，本次消费100元【提醒】"));
    EXPECT_EQ(detailRows(), QStringList{QStringLiteral("13800138000|您好，本次消费100元【提醒】|"
                                                       "发送成功。")});
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts[0].title, QStringLiteral("已发送"));
    EXPECT_EQ(m_toasts[0].text,
              QStringLiteral("您好，本次消费100元【提醒】\n\n短信已发送至：13800138000"));
    EXPECT_EQ(m_toasts[0].tag, 0);
}

TEST_F(TriggeredSmsSenderTest, RefusedSendIsLoggedAsFailedAndToldSo)
{
    // The fixture's phrase list makes the simulator refuse this text, so nothing is sent and the
    // log counts 0 ok and 1 wrong.
    SendTriggeredSms(QStringLiteral("13800138000"), QStringLiteral("含有违禁词的内容"));

    EXPECT_TRUE(sentMessages().isEmpty());
    EXPECT_EQ(sendLogRow(), QStringLiteral("短信|1|1|0|1|0|含有违禁词的内容【提醒】"));
    EXPECT_EQ(detailRows(), QStringList{QStringLiteral("13800138000|含有违禁词的内容【提醒】|"
                                                       "包含非法短语：违禁词")});
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts[0].title, QStringLiteral("发送失败"));
    // The detail row keeps the provider's reason, and the toast ends with that reason after the
    // number.
    EXPECT_TRUE(m_toasts[0].text.endsWith(
        QStringLiteral("短信发送至13800138000失败：包含非法短语：违禁词")))
        << m_toasts[0].text.toStdString();
}

TEST_F(TriggeredSmsSenderTest, AcceptedSendStaysSentWhenItsFirstSendTimeCannotBeStored)
{
    // The recorder throws after the provider has accepted the message, and the send still counts
    // as done and is logged and toasted as a success.
    m_requests->setFirstSendRecorder([] { throw std::runtime_error("database is locked"); });
    SendTriggeredSms(QStringLiteral("13800138000"), QStringLiteral("积分已到账"));

    EXPECT_EQ(sentMessages().size(), 1);
    EXPECT_EQ(sendLogRow(), QStringLiteral("短信|1|1|1|0|0|积分已到账【提醒】"));
    EXPECT_EQ(detailRows(),
              QStringList{QStringLiteral("13800138000|积分已到账【提醒】|发送成功。")});
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts[0].title, QStringLiteral("已发送"));
}

TEST_F(TriggeredSmsSenderTest, QuotesAreTakenOutOfWhatIsSentAndLogged)
{
    // Both the single and the double quote are removed from the sent content and from the logged
    // text.
    SendTriggeredSms(QStringLiteral("13800138000"), QStringLiteral("王'五\"先生，充值成功"));

    ASSERT_EQ(sentMessages().size(), 1);
    EXPECT_EQ(sentMessages()[0][2], QStringLiteral("王五先生，充值成功"));
    EXPECT_EQ(sendLogRow(), QStringLiteral("短信|1|1|1|0|0|王五先生，充值成功【提醒】"));
}

TEST_F(TriggeredSmsSenderTest, NothingIsSentWithoutItsLogRow)
{
    // Without the log table the send stops before it reaches the provider, and the toast says the
    // message was not sent.
    m_module->ExecSql(QStringLiteral("DROP TABLE sendlog"));
    SendTriggeredSms(QStringLiteral("13800138000"), QStringLiteral("您好，开卡成功"));

    EXPECT_TRUE(sentMessages().isEmpty());
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts[0].title, QStringLiteral("发送失败"));
    EXPECT_TRUE(m_toasts[0].text.contains(QStringLiteral("短信未发送至：13800138000")));
}

} // namespace
