/*
 * Drives TWsReqObject against the simulated provider from SimulatorFixture. It covers SMS sends (a
 * content check, then a gateway batch send), balance queries, inbox reading, card top-ups and
 * password changes. Each test first shapes the simulator with FaultRule entries and then calls the
 * object. It then reads back the simulator's sent list, its per-operation request log, its account
 * state and the fixture's recorded dialogs. Session, GatewayState and ProviderSettings hold state
 * the object reads, so tests change them between calls to pick the account, password or endpoint.
 * The fixture replaces the first-send recorder with a counter, so tests can see that only the
 * first accepted send is recorded.
 */
#include "messaging/TWsReqObject.h"
#include "tests/messaging/simulator_fixture.h"

#include <QElapsedTimer>

#include <stdexcept>

namespace {

using providersim::FaultRule;

class WsReqObjectTest : public SimulatorFixture {
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        m_object = std::make_unique<TWsReqObject>();
        // Replaces the default recorder with a counter of how many times the object asked to
        // record a first send.
        m_object->setFirstSendRecorder([this] { ++m_recorded; });
    }

    // Queues one simulator fault for the given service and operation, such as a forced code, a
    // verbatim reply, an HTTP error, a dropped connection or a delay; count, 1 by default, sets
    // how many matching requests it covers.
    void fault(const QString &service, const QString &operation, const QString &mode, int count = 1)
    {
        FaultRule rule;
        rule.service = service;
        rule.operation = operation;
        rule.mode = mode;
        rule.count = count;
        m_simulator->addFault(rule);
    }

    qint64 balanceOf(const QString &account) const
    {
        // Walks the simulator's JSON state from accounts to the account to its balance; an unknown
        // account or a missing field reads as 0, because QJsonValue::toInteger falls back to 0.
        return m_simulator->state()
            .value(u"accounts")
            .toObject()
            .value(account)
            .toObject()
            .value(u"balance")
            .toInteger();
    }

    std::unique_ptr<TWsReqObject> m_object;
    // Starts at 0 in every test because gtest builds a fresh fixture for each one.
    int m_recorded = 0;
};

TEST_F(WsReqObjectTest, SendDeliversChineseTextUnchangedAndRecordsTheFirstSendOnce)
{
    const QString content = QStringLiteral("您好，新品到店，欢迎光临！【测试店】");
    QString message;
    EXPECT_EQ(
        m_object->SendSmsBatch(QStringLiteral("13800000001,13800000002"), content, {}, {}, message),
        0);
    EXPECT_EQ(message, QStringLiteral("发送成功。"));
    const QJsonArray sent = m_simulator->sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].toObject().value(u"content").toString(), content);
    EXPECT_EQ(sent[1].toObject().value(u"mobile").toString(), QStringLiteral("13800000002"));
    // Each of the two numbers costs one unit, so the main account goes from 100 to 98.
    EXPECT_EQ(balanceOf(MainAccount), 98);
    // The content check saw the same text as the gateway.
    EXPECT_EQ(logOf(QStringLiteral("CheckBkey"))[0]
                  .toObject()
                  .value(u"params")
                  .toObject()
                  .value(u"sendtxt")
                  .toString(),
              content);
    // The first accepted send both sets the GatewayState flag and calls the recorder once.
    EXPECT_TRUE(GatewayState.FirstSendSaved);
    EXPECT_EQ(m_recorded, 1);

    message.clear();
    // A second accepted send, this time through SendSms, runs a new content check (the log grows
    // to 2) but does not record again, so the count stays 1.
    EXPECT_EQ(m_object->SendSms(QStringLiteral("13800000003"), content, {}, {}, message), 0);
    EXPECT_EQ(m_recorded, 1);
    EXPECT_EQ(logOf(QStringLiteral("CheckBkey")).size(), 2);
}

TEST_F(WsReqObjectTest, GatewayRefusalsGiveTheirCodesAndTexts)
{
    QStringList numbers;
    // Builds 601 numbers of 11 digits each: "138" plus the index padded to 8 digits, so index 5
    // gives 13800000005. That is one over the 600-number limit.
    for (int index = 0; index < 601; ++index)
        numbers.append(QStringLiteral("138%1").arg(index, 8, 10, QChar(u'0')));
    const QString text = QStringLiteral("测试内容");
    struct Case {
        QString account;
        QString password;
        QString mobile;
        QString content;
        QString sendTime;
        QString injected;
        int code;
        QString message;
    };
    // Each case sets the session account and password, may force a BatchSend code, and expects
    // SendSmsBatch's return code and the message it writes. A wrong password and an unknown
    // account share -3.
    const QList<Case> cases = {
        {MainAccount,
         QStringLiteral("wrong"),
         QStringLiteral("13800000001"),
         text,
         {},
         {},
         -3,
         QStringLiteral("帐号或者密码错误。")},
        {QStringLiteral("v999"),
         MainPassword,
         QStringLiteral("13800000001"),
         text,
         {},
         {},
         -3,
         QStringLiteral("帐号或者密码错误。")},
        {MainAccount,
         MainPassword,
         numbers.join(u','),
         text,
         {},
         {},
         -4,
         QStringLiteral("一次提交信息不能超过600个手机号码。")},
        // 200 characters and the signature make 4 parts; 30 numbers cost 120 of 100.
        {MainAccount,
         MainPassword,
         numbers.mid(0, 30).join(u','),
         QString(200, u'长'),
         {},
         {},
         -5,
         QStringLiteral("企业号帐户余额不足，请先充值再提交短信息！")},
        {MainAccount,
         MainPassword,
         QStringLiteral("13800000001"),
         text,
         QStringLiteral("20261301120000"),
         {},
         -6,
         QStringLiteral("定时发送时间不是有效的时间格式。")},
        {MainAccount,
         MainPassword,
         QStringLiteral("13800000001"),
         text,
         {},
         QStringLiteral("code:-7"),
         -7,
         QStringLiteral("发送短信内容包含黑字典关键字。")},
        {MainAccount,
         MainPassword,
         QStringLiteral("13800000001"),
         QStringLiteral("短信"),
         {},
         {},
         -8,
         QStringLiteral("发送内容需在3到250个字之间。")},
        {MainAccount,
         MainPassword,
         QStringLiteral("  "),
         text,
         {},
         {},
         -9,
         QStringLiteral("发送号码为空。")},
        {MainAccount,
         MainPassword,
         QStringLiteral("13800000001"),
         text,
         {},
         QStringLiteral("code:-2"),
         -2,
         QStringLiteral("其他错误。")},
        // Codes outside the table come back as they are and leave the text alone.
        {MainAccount,
         MainPassword,
         QStringLiteral("13800000001"),
         text,
         {},
         QStringLiteral("code:-1"),
         -1,
         QString()},
        {MainAccount,
         MainPassword,
         QStringLiteral("13800000001"),
         text,
         {},
         QStringLiteral("code:2"),
         2,
         QString()},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.message.toStdString() + " " + std::to_string(testCase.code));
        // Session credentials persist between cases, so every case sets both of them.
        Session.SmsAccount = testCase.account;
        Session.SmsPassword = testCase.password;
        // Only the gateway's BatchSend is faulted, so the content check still runs normally before
        // the forced code comes back.
        if (!testCase.injected.isEmpty())
            fault(QStringLiteral("gateway"), QStringLiteral("BatchSend"), testCase.injected);
        QString message;
        EXPECT_EQ(m_object->SendSmsBatch(testCase.mobile, testCase.content, {}, testCase.sendTime,
                                         message),
                  testCase.code);
        EXPECT_EQ(message, testCase.message);
    }
    // No case ends in an accepted send, so nothing is delivered, flagged or recorded.
    EXPECT_TRUE(m_simulator->sent().isEmpty());
    EXPECT_FALSE(GatewayState.FirstSendSaved);
    EXPECT_EQ(m_recorded, 0);
}

TEST_F(WsReqObjectTest, CodeOneIsSuccessAndOnlyTheBatchSendKeepsIt)
{
    // Three forced code-1 replies, one for each of the three sends below.
    fault(QStringLiteral("gateway"), QStringLiteral("BatchSend"), QStringLiteral("code:1"), 3);
    const QString text = QStringLiteral("测试内容");
    QString batchMessage;
    QString singleMessage;
    QString triggerMessage;
    // SendSmsBatch passes code 1 through, while SendSms and SendTriggerSms both turn it into 0;
    // all three write the success text.
    EXPECT_EQ(m_object->SendSmsBatch(QStringLiteral("13800000001"), text, {}, {}, batchMessage), 1);
    EXPECT_EQ(m_object->SendSms(QStringLiteral("13800000001"), text, {}, {}, singleMessage), 0);
    EXPECT_EQ(m_object->SendTriggerSms(QStringLiteral("13800000001"), text, {}, {}, triggerMessage),
              0);
    for (const QString &message : {batchMessage, singleMessage, triggerMessage})
        EXPECT_EQ(message, QStringLiteral("发送成功。"));
    // Only the first of the three accepted sends is recorded.
    EXPECT_EQ(m_recorded, 1);
}

TEST_F(WsReqObjectTest, TriggerSmsUsesTheSecondAccountAndScheduledSendsAreHeld)
{
    QString message;
    EXPECT_EQ(m_object->SendTriggerSms(QStringLiteral("13800000001"), QStringLiteral("生日快乐！"),
                                       {}, QStringLiteral("20261224083000"), message),
              0);
    const QJsonObject sent = m_simulator->sent()[0].toObject();
    // A trigger send goes out under TriggerAccountName and is charged to that account, leaving the
    // main account at 100.
    EXPECT_EQ(sent.value(u"account").toString(), TriggerAccountName);
    // A send time marks the gateway record as scheduled and is passed through unchanged.
    EXPECT_TRUE(sent.value(u"scheduled").toBool());
    EXPECT_EQ(sent.value(u"sendTime").toString(), QStringLiteral("20261224083000"));
    EXPECT_EQ(balanceOf(TriggerAccountName), 19);
    EXPECT_EQ(balanceOf(MainAccount), 100);
}

TEST_F(WsReqObjectTest, ContentCheckRefusalSendsNothing)
{
    struct Case {
        QString content;
        QString injected;
        QString message;
    };
    // The first case hits the simulator's forbidden phrase. The others force the content-check
    // reply, and that reply appears in the message word for word, trailing blank included, so even
    // "OK" counts as a phrase.
    const QList<Case> cases = {
        {QStringLiteral("这里有违禁词啊"), {}, QStringLiteral("包含非法短语：违禁词")},
        {QStringLiteral("普通内容"), QStringLiteral("reply:OK"),
         QStringLiteral("包含非法短语：OK")},
        {QStringLiteral("普通内容"), QStringLiteral("reply:ok "),
         QStringLiteral("包含非法短语：ok ")},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.message.toStdString());
        if (!testCase.injected.isEmpty())
            fault(QStringLiteral("account"), QStringLiteral("CheckBkey"), testCase.injected);
        QString message;
        // A content-check refusal gives -10, whichever way the phrase was found.
        EXPECT_EQ(
            m_object->SendSms(QStringLiteral("13800000001"), testCase.content, {}, {}, message),
            -10);
        EXPECT_EQ(message, testCase.message);
    }
    // No refused message reaches the gateway's BatchSend.
    EXPECT_TRUE(logOf(QStringLiteral("BatchSend")).isEmpty());
}

TEST_F(WsReqObjectTest, EveryKindOfRequestFailureIsANetworkError)
{
    shortenTimeouts();
    // Covers an HTTP 500, a SOAP fault, an unparsable body, a closed connection, a non-numeric
    // reply and a delay far beyond the shortened time-out.
    const QStringList modes = {QStringLiteral("http500"),
                               QStringLiteral("soapfault"),
                               QStringLiteral("malformed"),
                               QStringLiteral("close"),
                               QStringLiteral("reply:not-a-number"),
                               QStringLiteral("delay:120000")};
    // A failure of the content check (account) and a failure of the send (gateway) must both give
    // -2.
    for (const QString &service : {QStringLiteral("account"), QStringLiteral("gateway")}) {
        for (const QString &mode : modes) {
            if (service == u"account" && mode.startsWith(u"reply:"))
                continue; // any text is a valid content-check reply
            SCOPED_TRACE((service + u' ' + mode).toStdString());
            fault(service,
                  service == u"account" ? QStringLiteral("CheckBkey") : QStringLiteral("BatchSend"),
                  mode);
            // Preset so that the check proves the object overwrites the message on failure.
            QString message = QStringLiteral("unchanged");
            QElapsedTimer timer;
            timer.start();
            EXPECT_EQ(m_object->SendSms(QStringLiteral("13800000001"), QStringLiteral("测试内容"),
                                        {}, {}, message),
                      -2);
            EXPECT_EQ(message, QStringLiteral("网络错误。"));
            // Ended by the shortened time-out (0.3 s), never by the default's 10 s: 8 s is far
            // above the one on a busy machine and short of the other.
            EXPECT_LT(timer.elapsed(), 8000);
        }
    }
    // A failed send never reaches the recorder.
    EXPECT_EQ(m_recorded, 0);
}

// An accepted message stays accepted: a failed record of its time neither changes the answer
// nor is tried again.
TEST_F(WsReqObjectTest, FailedRecordOfTheFirstSendKeepsTheAnswerAndIsNotRetried)
{
    int attempts = 0;
    // This recorder throws on every call, to show that its failure is contained inside the send.
    m_object->setFirstSendRecorder([&attempts] {
        ++attempts;
        throw std::runtime_error("database is locked");
    });
    QString message;
    EXPECT_EQ(m_object->SendSms(QStringLiteral("13800000001"), QStringLiteral("测试内容"), {}, {},
                                message),
              0);
    EXPECT_EQ(message, QStringLiteral("发送成功。"));
    message.clear();
    EXPECT_EQ(m_object->SendSms(QStringLiteral("13800000001"), QStringLiteral("测试内容"), {}, {},
                                message),
              0);
    EXPECT_EQ(message, QStringLiteral("发送成功。"));
    // The send still reports 0 with the success text both times, and the second send does not call
    // the recorder again, so attempts stays 1.
    EXPECT_EQ(attempts, 1);
}

TEST_F(WsReqObjectTest, DefaultRecorderWithoutDatabaseLeavesTheSendAccepted)
{
    // A plain object keeps its default recorder; the fixture's counter is not attached to it.
    TWsReqObject object;
    QString message;
    EXPECT_EQ(
        object.SendSms(QStringLiteral("13800000001"), QStringLiteral("测试内容"), {}, {}, message),
        0);
    EXPECT_EQ(message, QStringLiteral("发送成功。"));
    EXPECT_TRUE(GatewayState.FirstSendSaved);
}

TEST_F(WsReqObjectTest, QueryBalanceGivesBalanceCodesOrMinusFour)
{
    EXPECT_EQ(m_object->QueryBalance(MainAccount, MainPassword, true), 100.0);
    // A wrong password gives -3 and an unknown account gives -1, both returned in place of the
    // balance.
    EXPECT_EQ(m_object->QueryBalance(MainAccount, QStringLiteral("wrong"), true), -3.0);
    EXPECT_EQ(m_object->QueryBalance(QStringLiteral("v999"), MainPassword, true), -1.0);
    EXPECT_EQ(m_object->QueryBalance(QStringLiteral("v300"), QStringLiteral("pass300"), true),
              -1.0);
    // A code from the gateway is returned as it stands and shows no dialog, even with the third
    // argument true.
    fault(QStringLiteral("gateway"), QStringLiteral("SelSum"), QStringLiteral("code:-5"));
    EXPECT_EQ(m_object->QueryBalance(MainAccount, MainPassword, true), -5.0);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());

    // A dropped connection gives -4; with the third argument false, no dialog appears.
    fault(QStringLiteral("gateway"), QStringLiteral("SelSum"), QStringLiteral("close"));
    EXPECT_EQ(m_object->QueryBalance(MainAccount, MainPassword, false), -4.0);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());

    // With the third argument true, a request failure shows exactly one error dialog.
    fault(QStringLiteral("gateway"), QStringLiteral("SelSum"), QStringLiteral("soapfault"));
    EXPECT_EQ(m_object->QueryBalance(MainAccount, MainPassword, true), -4.0);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("查询余额失败。"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("错误"));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Error);

    // GetBalance asks about the session's own account; the single-use SelSum faults above are used
    // up, so it reads 100.
    EXPECT_EQ(m_object->GetBalance(false), 100.0);
}

TEST_F(WsReqObjectTest, DeadNetworkGivesMinusFourSilently)
{
    shortenTimeouts();
    // With the simulator stopped, every request fails to connect. Each method answers with its own
    // failure code, and none of these calls opens a dialog.
    m_simulator->stop();
    EXPECT_EQ(m_object->QueryBalance(MainAccount, MainPassword, false), -4.0);
    EXPECT_EQ(m_object->GetBalance(false), -4.0);
    EXPECT_EQ(m_object->ChargeAccount(QStringLiteral("C1"), QStringLiteral("card1")), -2);
    EXPECT_EQ(m_object->ChangePassword(MainPassword, QStringLiteral("new")), -1);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(WsReqObjectTest, ReceiveMessagesDrainsTheInboxAndReportsAsAsked)
{
    m_simulator->queueInbox(MainAccount,
                            {QStringLiteral("13800000001#好的，收到#2026-12-12 10:00:00"),
                             QStringLiteral("13800000002#退订#2026-12-12 10:05:00")});
    QString text;
    // With both flags true, the two inbox records come back joined by "||", and the inbox is
    // drained.
    m_object->ReceiveMessages(true, true, text);
    EXPECT_EQ(text, QStringLiteral("13800000001#好的，收到#2026-12-12 10:00:00||"
                                   "13800000002#退订#2026-12-12 10:05:00"));
    EXPECT_TRUE(m_dialogs.shown().isEmpty());

    // The inbox is empty now; with the first flag false, the text is cleared and nothing is shown.
    m_object->ReceiveMessages(false, true, text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    // The same empty inbox with the first flag true shows an information dialog instead.
    m_object->ReceiveMessages(true, true, text);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("没有新信息。"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Information);

    // A verbatim reply keeps its line breaks and odd records.
    const QString raw = QStringLiteral("13800000001#a#b#c\r\n2026||13800000002#只有两段||");
    // Forces the raw Get reply, including a CRLF, a record with extra fields, one with too few and
    // a trailing separator.
    fault(QStringLiteral("gateway"), QStringLiteral("Get"), QStringLiteral("reply:") + raw);
    // With the second flag false, the reply is handed back unchanged.
    m_object->ReceiveMessages(false, false, text);
    EXPECT_EQ(text, raw);

    m_dialogs.clear();
    // A failed request leaves whatever the caller had in text.
    text = QStringLiteral("kept");
    fault(QStringLiteral("gateway"), QStringLiteral("Get"), QStringLiteral("http500"));
    // With the second flag false, a failure stays silent even though the first flag is true.
    m_object->ReceiveMessages(true, false, text);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    fault(QStringLiteral("gateway"), QStringLiteral("Get"), QStringLiteral("malformed"));
    // With both flags true, the failure shows an error dialog.
    m_object->ReceiveMessages(true, true, text);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("获取新信息失败。"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Error);
}

TEST_F(WsReqObjectTest, ChargeAccountCreditsOnceAndRefusesBadCards)
{
    // C1 takes the main account from 100 to 150.
    EXPECT_EQ(m_object->ChargeAccount(QStringLiteral("C1"), QStringLiteral("card1")), 0);
    EXPECT_EQ(balanceOf(MainAccount), 150);
    // Reusing C1 is refused with -7, and so are C2 and C3.
    EXPECT_EQ(m_object->ChargeAccount(QStringLiteral("C1"), QStringLiteral("card1")), -7);
    EXPECT_EQ(m_object->ChargeAccount(QStringLiteral("C2"), QStringLiteral("card2")), -7);
    EXPECT_EQ(m_object->ChargeAccount(QStringLiteral("C3"), QStringLiteral("card3")), -7);
    // -3 and -1 follow the session password and account, in that order, as each is broken.
    Session.SmsPassword = QStringLiteral("wrong");
    EXPECT_EQ(m_object->ChargeAccount(QStringLiteral("C1"), QStringLiteral("card1")), -3);
    Session.SmsAccount = QStringLiteral("v999");
    EXPECT_EQ(m_object->ChargeAccount(QStringLiteral("C1"), QStringLiteral("card1")), -1);
    // A malformed ChargeUp reply gives -2, the same code as a dead network.
    fault(QStringLiteral("gateway"), QStringLiteral("ChargeUp"), QStringLiteral("malformed"));
    EXPECT_EQ(m_object->ChargeAccount(QStringLiteral("C1"), QStringLiteral("card1")), -2);
}

TEST_F(WsReqObjectTest, ChangePasswordComparesExactlyAndTakesEffect)
{
    // The old password must equal the session password exactly. This one does not, so the result
    // is -3.
    EXPECT_EQ(m_object->ChangePassword(QStringLiteral("pass100"), QStringLiteral("x")), -3);
    // An empty new password is refused with -2 before anything changes.
    EXPECT_EQ(m_object->ChangePassword(MainPassword, QString()), -2);
    // The blanks around the new password are kept: logging in works with them and fails with the
    // trimmed form.
    EXPECT_EQ(m_object->ChangePassword(MainPassword, QStringLiteral(" 新密码 ")), 0);
    EXPECT_EQ(m_object->QueryBalance(MainAccount, QStringLiteral(" 新密码 "), false), 100.0);
    EXPECT_EQ(m_object->QueryBalance(MainAccount, QStringLiteral("新密码"), false), -3.0);
    Session.SmsAccount = QStringLiteral("v999");
    EXPECT_EQ(m_object->ChangePassword(MainPassword, QStringLiteral("x")), -1);
    // A SOAP fault on UpdPwd gives -1, the same code as an unknown account.
    fault(QStringLiteral("gateway"), QStringLiteral("UpdPwd"), QStringLiteral("soapfault"));
    Session.SmsAccount = MainAccount;
    EXPECT_EQ(m_object->ChangePassword(QStringLiteral(" 新密码 "), QStringLiteral("y")), -1);
}

TEST_F(WsReqObjectTest, IpEndpointMovesTheAccountServiceButNotTheGateway)
{
    // With UseIpEndpoint set, only the content check moves to the gw-ip listener; BatchSend and
    // SelSum stay on gw-host.
    ProviderSettings.UseIpEndpoint = true;
    QString message;
    EXPECT_EQ(m_object->SendSms(QStringLiteral("13800000001"), QStringLiteral("测试内容"), {}, {},
                                message),
              0);
    // 99, because the one send above was charged.
    EXPECT_EQ(m_object->QueryBalance(MainAccount, MainPassword, false), 99.0);
    EXPECT_EQ(logOf(QStringLiteral("CheckBkey"))[0].toObject().value(u"listener").toString(),
              QStringLiteral("gw-ip"));
    EXPECT_EQ(logOf(QStringLiteral("BatchSend"))[0].toObject().value(u"listener").toString(),
              QStringLiteral("gw-host"));
    EXPECT_EQ(logOf(QStringLiteral("SelSum"))[0].toObject().value(u"listener").toString(),
              QStringLiteral("gw-host"));

    // Turning the setting off moves the next content check back to gw-host.
    ProviderSettings.UseIpEndpoint = false;
    EXPECT_EQ(m_object->SendSms(QStringLiteral("13800000001"), QStringLiteral("测试内容"), {}, {},
                                message),
              0);
    EXPECT_EQ(logOf(QStringLiteral("CheckBkey"))[1].toObject().value(u"listener").toString(),
              QStringLiteral("gw-host"));
}

} // namespace
