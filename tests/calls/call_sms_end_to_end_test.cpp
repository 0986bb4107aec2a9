/*
 * Runs one incoming call from ring to close in the call window and checks that the hang-up SMS
 * reaches the provider simulator. SetUp starts the simulator with two accounts and gives the
 * session the first account's password and the trigger settings the second account's. It installs
 * a TWsReqObject through the global WsReqObject and attaches the triggered-SMS sender to the main
 * window. The test then fires the main window's send tick itself. TearDown undoes these steps in
 * reverse order before the fixture's own teardown.
 */
#include "core/provider_state.h"
#include "messaging/TWsReqObject.h"
#include "messaging/triggered_sms/triggered_sms_area.h"
#include "messaging/triggered_sms/triggered_sms_sender.h"
#include "tests/calls/call_window_fixture.h"
#include "tests/support/provider_under_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A caller rings the simulated box, the operator notes the call in its window and closes it
// after the hang-up; the main window's tick sends the hang-up SMS through the trigger account
// to the provider simulator.
class CallToHangupSms : public CallWindowFixture {
protected:
    void SetUp() override
    {
        CallWindowFixture::SetUp();
        // The simulator's two accounts differ in password and signature, so the account named in a
        // sent message shows which credentials were used.
        m_simulator = StartProviderUnderTest(QJsonDocument::fromJson(R"({
            "accounts": {
                "v100": {"pwd": "pass100", "balance": 100, "sigFlag": "1", "signature": "测试店"},
                "v200": {"pwd": "pass200", "balance": 20, "sigFlag": "1", "signature": "提醒"}
            }
        })")
                                                     .object());
        Session.SmsPassword = QStringLiteral("pass100");
        // The trigger credentials match account v200, and the test expects the message from v200,
        // not from the session's v100.
        GatewayState.TriggerAccount = QStringLiteral("v200");
        GatewayState.TriggerPassword = QStringLiteral("pass200");
        Account.TriggerSignature = QStringLiteral("提醒");
        m_requests = std::make_unique<TWsReqObject>();
        WsReqObject = m_requests.get();
        // With no pause the tick sends at once; TearDown sets the pause back to 100 milliseconds.
        TriggeredSmsPauseMilliseconds = 0;
        AttachTriggeredSmsToWindow(*m_window);
        // Toasts become a no-op so the send raises no popup while the test runs.
        Services().ShowToast = [](const QString &, const QString &, int) {};
    }

    void TearDown() override
    {
        // The global is cleared before the object it points at is destroyed, so it never points at
        // a freed object.
        WsReqObject = nullptr;
        m_requests.reset();
        TriggeredSmsPauseMilliseconds = 100;
        // The simulator goes before the fixture's teardown, after the sender's request object is
        // gone.
        m_simulator.reset();
        CallWindowFixture::TearDown();
    }

    // Owns the provider simulator; its sent() list holds every message that reached it.
    std::unique_ptr<providersim::ProviderSimulator> m_simulator;
    // Owns the request object that the global WsReqObject borrows for the test's length.
    std::unique_ptr<TWsReqObject> m_requests;
};

TEST_F(CallToHangupSms, ReachesTheProviderWithTheCallersNameAndTable)
{
    m_clock.set(QDateTime(QDate(2026, 7, 8), QTime(18, 5, 0)));
    // The second template applies only to outgoing calls; this call starts with "ring", so only
    // the first is used.
    setTemplates(QStringLiteral("<%联系人.姓%>先生，<%联系人.系统当前时间%>"
                                "<%联系人.挂机字段%>已为您预留"),
                 QStringLiteral("去电"));
    addMember({{QStringLiteral("khmc"), QStringLiteral("钱多多")},
               {QStringLiteral("sj"), QStringLiteral("13800138000")}});
    // "+30" moves the clock thirty seconds between pick-up and hang-up, and that is the 30 stored
    // in timelen.
    runCalls({"ring 1 013800138000", "offhook 1", "+30", "onhook 1", "field1 8号桌",
              "remark 订位", "close"});
    // Closing the window arms the main window's send timer; calling its handler directly sends
    // without waiting for the timer.
    ASSERT_TRUE(m_window->TimersendGj->isActive());
    m_window->TimersendGjTimer();

    QList<QStringList> sent;
    for (const QJsonValue &entry : m_simulator->sent()) {
        const QJsonObject message = entry.toObject();
        sent.append({message.value(u"account").toString(), message.value(u"mobile").toString(),
                     message.value(u"content").toString()});
    }
    // The surname comes from khmc, the time placeholder from the clock set above, and the hang-up
    // field from "field1".
    EXPECT_EQ(sent, (QList<QStringList>{{QStringLiteral("v200"), QStringLiteral("13800138000"),
                                         QStringLiteral("钱先生，7月8日8号桌已为您预留")}}));
    // phone1 keeps the number as it rang, with its leading 0, and ldxm takes the matched member's
    // name.
    EXPECT_EQ(callRows(QStringLiteral("ztype, phone1, timelen, ldxm, bz, KEYstr")),
              QStringList{QStringLiteral("来电|013800138000|30|钱多多|订位|8号桌")});
    // Exactly one send is logged, matching the single message the simulator received.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sendlog")), 1);
}

} // namespace
