/*
 * Tests the main window's received messages page and its account commands against the provider
 * simulator. The fixture sets high balances, attaches the SMS, received messages and account
 * areas, builds the window and finds the notebook and the received page. The tests cover how the
 * page is reached and fetched, Excel export, the auto-receive interval, the balance refresh and
 * the rights behind the password menu. A timer is driven by setting its interval to 0 and waiting,
 * bounded by HangGuardMilliseconds, until it has run.
 */
#include "app/TFmMain.h"
#include "core/sms_config.h"
#include "messaging/account/account_area.h"
#include "messaging/account/TFmModifyPass.h"
#include "messaging/received/TReceivedPage.h"
#include "messaging/received/received_area.h"
#include "messaging/sms_page/sms_area.h"
#include "tests/messaging/triggered_sms_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/xlsx_contents.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The main window with the SMS tab, the received messages and the account commands, against
// the provider simulator.
class ReceivedAndAccountWindowTest : public TriggeredSmsFixture {
protected:
    void SetUp() override
    {
        TriggeredSmsFixture::SetUp();
        // Balances above the low-balance notices of the first show.
        Account.SmsBalance = 9000;
        Account.TriggerSmsBalance = 9000;
        // Each test runs in a process of its own, so the extensions are added once.
        AttachSmsArea();
        AttachReceivedMessagesArea();
        AttachSmsAccountArea();
        m_window = std::make_unique<TFmMain>();
        m_window->resize(1000, 640);
        // Looked up by object name; the received page is the first TReceivedPage child found.
        m_notebook = m_window->findChild<QStackedWidget *>(QStringLiteral("bsSkinNotebook1"));
        m_received = m_window->findChild<TReceivedPage *>();
    }

    void TearDown() override
    {
        m_window.reset();
        TriggeredSmsFixture::TearDown();
    }

    QString label(const char *name) const
    {
        // Looks up the label by object name and returns its text.
        return m_window->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }

    void showSystemTab()
    {
        m_window->bsSkinPageControl1->setCurrentWidget(
            m_window->page(QStringLiteral("bsSkinTabSheet6")));
        // The balance timer must already be running once the system tab is shown.
        EXPECT_TRUE(m_window->tmrCheckBalance->isActive());
        // Interval 0 makes it fire at once. The wait ends when the timer is no longer active,
        // which the tests take to mean that the check has run.
        m_window->tmrCheckBalance->setInterval(0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_window->tmrCheckBalance->isActive(); },
                                    HangGuardMilliseconds));
    }

    std::unique_ptr<TFmMain> m_window;
    QStackedWidget *m_notebook = nullptr;
    TReceivedPage *m_received = nullptr;
};

TEST_F(ReceivedAndAccountWindowTest, SideButtonAndActionShowTheReceivedPageWithItsFetch)
{
    ASSERT_NE(m_notebook, nullptr);
    ASSERT_NE(m_received, nullptr);
    // The received page sits on notebook page 5, the index that both routes below must select.
    EXPECT_EQ(m_notebook->widget(5)->findChild<TReceivedPage *>(), m_received);
    m_window->show();
    auto *side = m_window->findChild<QPushButton *>(QStringLiteral("bsSkinXFormButton17"));
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->text().trimmed(), QStringLiteral("回复短信"));
    m_window->bsSkinPageControl1->setCurrentWidget(
        m_window->page(QStringLiteral("bsSkinTabSheet3")));
    QTest::mouseClick(side, Qt::LeftButton);
    EXPECT_EQ(m_notebook->currentIndex(), 5);
    // Resets both selections, so the action has to switch the tab and the notebook page itself.
    m_notebook->setCurrentIndex(0);
    m_window->bsSkinPageControl1->setCurrentIndex(0);
    m_window->actReceiveSMS->trigger();
    EXPECT_EQ(m_notebook->currentIndex(), 5);
    EXPECT_EQ(m_window->bsSkinPageControl1->currentWidget()->objectName(),
              QStringLiteral("bsSkinTabSheet3"));

    // Queues two replies for account v100, in number#text#time form.
    m_simulator->queueInbox(QStringLiteral("v100"),
                            {QStringLiteral("13800000001#好的#2026-12-12 10:00:00"),
                             QStringLiteral("13800000002#收到#2026-12-12 10:05:00")});
    EXPECT_EQ(m_window->tmrRcvMsg->interval(), 1000);
    // Auto-receive is turned off before the manual fetch.
    m_window->chkAutoRcvMsg->setChecked(false);
    m_window->tmrRcvMsg->setInterval(0);
    QTest::mouseClick(m_received->bsSkinButton116, Qt::LeftButton);
    // Waits until the fetch has reported, then checks the count in the notice and the grid rows.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_toasts.isEmpty(); }, HangGuardMilliseconds));
    EXPECT_EQ(m_toasts[0].text, QStringLiteral("共接收到 2 条新信息。"));
    EXPECT_EQ(m_received->bsSkinDBGrid19->model()->rowCount(), 2);
    // After the manual fetch, the receive timer is not running.
    EXPECT_FALSE(m_window->tmrRcvMsg->isActive());
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/received_messages_tab.png"));
}

TEST_F(ReceivedAndAccountWindowTest, ExportLeavesTheRowNumbersEmptyAndLogsOnlyWithRows)
{
    // Counts only log lines for the reply export, so the count shows whether a save was logged.
    const auto logCount = [this] {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                      {QStringLiteral("回复信息导出。")});
    };
    Session.SessionStarted = true;
    QTest::mouseClick(m_received->bsSkinButton117, Qt::LeftButton);
    // With an empty grid, the export refuses before asking for a file, and nothing is logged.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("数据为空不能进行保存"));
    EXPECT_EQ(logCount(), 0);

    m_simulator->queueInbox(QStringLiteral("v100"),
                            {QStringLiteral("13800000001#好的#2026-12-12 10:00:00")});
    QString text;
    // Fills the grid with the one queued reply, so the export has a row.
    m_received->GetMessages(false, false, text);
    const QString path = Session.AppPath + QStringLiteral("replies");
    // The name is given without an extension, and the file is read back with .xlsx added.
    m_dialogs.queueFileName(path);
    QTest::mouseClick(m_received->bsSkinButton117, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功，请手动打开！"));
    EXPECT_EQ(logCount(), 1);
    const std::optional<XlsxContents> contents = ReadXlsx(path + QStringLiteral(".xlsx"));
    ASSERT_TRUE(contents);
    const QList<QStringList> rows = contents->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("序号"), QStringLiteral("类型"),
                                    QStringLiteral("回复手机号码"), QStringLiteral("回复时间"),
                                    QStringLiteral("回复内容")}));
    // The number column holds no value in data rows.
    EXPECT_TRUE(rows[1].value(0).isEmpty());
    EXPECT_EQ(rows[1].value(2), QStringLiteral("13800000001"));
    EXPECT_EQ(rows[1].value(4), QStringLiteral("好的"));
}

TEST_F(ReceivedAndAccountWindowTest, ConfiguredIntervalBelowFiveBecomesFiveMinutes)
{
    // A stored 3 is raised to 5 minutes, and a stored 7 is kept.
    for (const auto &[stored, minutes] : {std::pair{3, 5}, std::pair{7, 7}}) {
        SmsConfig.AutoRcveiveMsg = true;
        SmsConfig.ReceiveMsgInterval = stored;
        m_window->ShowOptions();
        // A zero-interval start makes the handler run at once. The wait ends when it sets a real
        // interval, for example 5 × 60 × 1000 = 300000 ms.
        m_window->tmrRcvMsg->start(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->tmrRcvMsg->interval() != 0; },
                                    HangGuardMilliseconds));
        EXPECT_EQ(m_window->tmrRcvMsg->interval(), minutes * 60 * 1000);
        EXPECT_TRUE(m_window->tmrRcvMsg->isActive());
    }
    EXPECT_EQ(m_window->edtRcvMsgInterval->maximum(), 10000);
}

TEST_F(ReceivedAndAccountWindowTest, BalanceRefreshFillsTheLabelsAndKeepsTheTriggerOnFailure)
{
    m_window->show();
    showSystemTab();
    // The first refresh shows the simulator's starting balances.
    EXPECT_EQ(label("Label2"), QStringLiteral("100"));
    EXPECT_EQ(label("Label10"), QStringLiteral("20"));
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/system_tab_balances.png"));

    // Leaves the system tab, so the next showSystemTab switches back and restarts the check.
    m_window->bsSkinPageControl1->setCurrentIndex(0);
    GatewayState.TriggerPassword = QStringLiteral("wrong");
    m_simulator->mergeAccounts(QJsonDocument::fromJson(R"({"v100": {"balance": 80}})").object());
    showSystemTab();
    EXPECT_EQ(label("Label2"), QStringLiteral("80"));
    // With the wrong trigger password, the second label keeps 20 and no dialog appears, while the
    // first label updates to 80.
    EXPECT_EQ(label("Label10"), QStringLiteral("20"));
    EXPECT_TRUE(m_dialogs.texts().isEmpty());
}

TEST_F(ReceivedAndAccountWindowTest, PasswordMenuNeedsRightFortyThreeOnceTheSessionStarted)
{
    QAction *N28 = m_window->findChild<QAction *>(QStringLiteral("N28"));
    ASSERT_NE(N28, nullptr);
    Session.SessionStarted = true;
    Session.OperatorRights[43] = false;
    N28->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限修改密码，请联系管理。"));
    // A refused command opens no modal form.
    EXPECT_EQ(m_dialogs.modalCount(), 0);

    Session.OperatorRights[43] = true;
    QString title;
    m_dialogs.queueModal([&title](QDialog *form) {
        title = form->windowTitle();
        return int(QDialog::Rejected);
    });
    N28->trigger();
    EXPECT_EQ(title, QStringLiteral("修改密码"));

    m_dialogs.queueModal([&title](QDialog *form) {
        title = form->windowTitle();
        return int(QDialog::Rejected);
    });
    // With every right removed, N27 still opens the recharge form, so this menu item is not gated
    // by a right.
    Session.OperatorRights.fill(false);
    m_window->findChild<QAction *>(QStringLiteral("N27"))->trigger();
    EXPECT_EQ(title, QStringLiteral("在线充值"));
}

} // namespace
