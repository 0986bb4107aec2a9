/*
 * Checks that the buttons on the voice and web-message record pages whose captions match the
 * send-log commands run those same commands on the SMS tab's send logs and send page, and that
 * each of them refuses without the right to see send records. SetUp attaches the SMS,
 * send-records, voice and web-message areas, starts the main window at a fixed size and looks up
 * the six widgets the tests use; ready() is asserted first because any lookup may come back null.
 * Tests seed logs and their details through the module's helpers, queue dialog answers or modal
 * handlers in m_dialogs, then press buttons with QueuedClick so each command runs in the event
 * loop.
 */
#include "app/TFmMain.h"
#include "core/main_window_state.h"
#include "core/rights.h"
#include "data/sql_statement.h"
#include "messaging/send_records/TFmSendDetail.h"
#include "messaging/send_records/TSendLogPage.h"
#include "messaging/send_records/TTimedSendPage.h"
#include "messaging/send_records/send_records_area.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/sms_area.h"
#include "messaging/voice/TVoiceRecordsPage.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "messaging/voice/voice_area.h"
#include "messaging/webmsg/TWebRecordsPage.h"
#include "messaging/webmsg/webmsg_area.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>

namespace {

// The text holds a <%...%> field, and the resend checks expect it back unchanged on a page in
// personalised mode.
const QString Template = QStringLiteral("<%联系人.姓名%>您好，周末会员日。");

// The voice and web-message record pages with the SMS tab's send records, as the program
// attaches them.
class VoiceWebRecordsLogCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Each test runs in a process of its own, so the extensions are added once.
        AttachSmsArea();
        AttachSendRecordsArea();
        AttachVoiceArea();
        AttachWebMessageArea();
        m_window = StartMainWindow([](TFmMain &window) { window.resize(1100, 700); });
        m_page = m_window->findChild<TSmsSendPage *>();
        m_logs = m_window->findChild<TSendLogPage *>();
        m_notebook = m_window->findChild<QStackedWidget *>(QStringLiteral("bsSkinNotebook1"));
        m_voiceWeb = m_window->findChild<TVoiceWebTab *>();
        m_voice = m_window->findChild<TVoiceRecordsPage *>();
        m_web = m_window->findChild<TWebRecordsPage *>();
    }

    // True only when every page and widget SetUp looked for was found.
    bool ready() const { return m_page && m_logs && m_notebook && m_voiceWeb && m_voice && m_web; }

    // Numbers on the send page's list from top to bottom.
    QStringList listed() const
    {
        QStringList numbers;
        for (int row = 0; row < m_page->lbTelphone->count(); ++row)
            numbers << m_page->lbTelphone->item(row)->text();
        return numbers;
    }

    // A picture of the tab "网语信管理" with the given page in front.
    void save(QWidget *page, const char *name)
    {
        // Both levels of tab are set before the grab, so the picture shows the given page whatever
        // was current; mkpath makes nothing if the folder exists.
        m_window->bsSkinPageControl1->setCurrentWidget(
            m_window->page(QStringLiteral("bsSkinTabSheet27")));
        m_voiceWeb->pages->setCurrentWidget(page);
        QDir().mkpath(QStringLiteral(TELVORO_TEST_OUTPUT_DIR));
        m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/") + QLatin1String(name));
    }

    // Null until SetUp finds them; the tests dereference them only after ready() passed.
    TSmsSendPage *m_page = nullptr;
    TSendLogPage *m_logs = nullptr;
    QStackedWidget *m_notebook = nullptr;
    TVoiceWebTab *m_voiceWeb = nullptr;
    TVoiceRecordsPage *m_voice = nullptr;
    TWebRecordsPage *m_web = nullptr;
};

TEST_F(VoiceWebRecordsLogCommandsTest, SameCaptionedButtonsRunTheSendLogsCommands)
{
    ASSERT_TRUE(ready());
    // A personalised send of this month; the provider refused the second number.
    const int logId = m_module->InsertSendLog(QStringLiteral("短信"), 2, 2, 0, 0, 1, Template);
    m_module->InsertSendDetail(logId, QStringLiteral("13900000001"), Template,
                               QStringLiteral("发送成功。条数： 1 条"));
    m_module->InsertSendDetail(logId, QStringLiteral("13900000002"), Template,
                               QStringLiteral("包含非法短语"));
    // Updated after the details are inserted, so the log's counts agree with its one success and
    // one refusal.
    m_module->UpdateSendLogCounts(logId, 1, 1);
    // The label text a refresh of this single log is expected to show on the send-log page.
    const QString totals = QStringLiteral("发送 1 批,共发送 2 条信息。");

    // Each row pairs a button with the page that must contain it, the caption it must carry and
    // the command it must run; two voice buttons share each caption, and the web page has no
    // resend button.
    enum class Command { Refresh, FailedNumbers, Resend };
    const struct {
        QPushButton *button;
        QWidget *page;
        const char16_t *caption;
        Command command;
    } buttons[] = {
        {m_voice->bsSkinButton194, m_voice, u"刷新内容", Command::Refresh},
        {m_voice->bsSkinButton196, m_voice, u"刷新内容", Command::Refresh},
        {m_web->bsSkinButton212, m_web, u"刷新内容", Command::Refresh},
        {m_voice->bsSkinButton198, m_voice, u"提取失败手机号码", Command::FailedNumbers},
        {m_voice->bsSkinButton207, m_voice, u"提取失败手机号码", Command::FailedNumbers},
        {m_web->bsSkinButton214, m_web, u"提取失败手机号码", Command::FailedNumbers},
        {m_voice->bsSkinButton199, m_voice, u"重新发送", Command::Resend},
        {m_voice->bsSkinButton208, m_voice, u"重新发送", Command::Resend},
    };
    // This button hides one of the record tabs, so the loop below makes each page's tab visible
    // again before bringing it forward.
    QueuedClick(m_voiceWeb->bsSkinXFormButton27);
    save(m_voice, "voice_records_log_commands.png");
    for (const auto &row : buttons) {
        SCOPED_TRACE(row.button->objectName().toStdString());
        EXPECT_EQ(row.button->text(), QString::fromUtf16(row.caption));
        EXPECT_TRUE(row.page->isAncestorOf(row.button));
        EXPECT_FALSE(row.button->isHidden());
        m_voiceWeb->pages->setTabVisible(m_voiceWeb->pages->indexOf(row.page), true);
        m_voiceWeb->pages->setCurrentWidget(row.page);
        // Every command's traces are wiped and the notebook moved to page 1, so a value seen
        // afterwards comes from this click and a resend's return to page 0 can be told apart.
        m_logs->bsSkinStdLabel29->clear();
        m_page->mmoSmsMessage->clear();
        m_page->lbTelphone->clear();
        m_notebook->setCurrentIndex(1);
        switch (row.command) {
        case Command::Refresh:
            // Searches the send logs of the SMS tab's range and shows their totals there.
            QueuedClick(row.button);
            EXPECT_EQ(m_logs->bsSkinStdLabel29->text(), totals);
            EXPECT_EQ(m_logs->dbGridSendLog->model()->rowCount(), 1);
            break;
        case Command::FailedNumbers: {
            // The send log's failed numbers, with their resend.
            QStringList failed;
            bool resendShown = false;
            // The handler reads column 0 of each row in the detail form's grid and whether its
            // resend button shows, then rejects; any other dialog is rejected untouched.
            m_dialogs.queueModal([&](QDialog *dialog) {
                auto *form = qobject_cast<TFmSendDetail *>(dialog);
                if (!form)
                    return int(QDialog::Rejected);
                resendShown = !form->btnResend->isHidden();
                QAbstractItemModel *model = form->bsSkinDBGrid1->model();
                for (int detail = 0; detail < model->rowCount(); ++detail)
                    failed << model->index(detail, 0).data().toString();
                return int(QDialog::Rejected);
            });
            QueuedClick(row.button);
            // Only the number the provider refused appears; the successful one is left out.
            EXPECT_EQ(failed, QStringList{QStringLiteral("13900000002")});
            EXPECT_TRUE(resendShown);
            break;
        }
        case Command::Resend:
            // Asks, then puts the send log back on the send page in its mode.
            m_dialogs.clear();
            m_dialogs.queueAnswer(vcl::Answer::Yes);
            QueuedClick(row.button);
            EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确认要重新发送这批记录吗？"));
            EXPECT_EQ(m_notebook->currentIndex(), 0);
            // The log's text contains a <%...%> field, and the page comes back in personalised
            // mode with both numbers, the failed one included.
            EXPECT_TRUE(m_page->PersonalisedMode);
            EXPECT_EQ(m_page->mmoSmsMessage->toPlainText(), Template);
            EXPECT_EQ(listed(), QStringList({"13900000001", "13900000002"}));
            break;
        }
    }
    save(m_web, "web_records_log_commands.png");
}

TEST_F(VoiceWebRecordsLogCommandsTest, WithoutTheRightToSeeSendRecordsEachButtonRefuses)
{
    ASSERT_TRUE(ready());
    const int logId = m_module->InsertSendLog(QStringLiteral("短信"), 1, 1, 0, 0, 0,
                                              QStringLiteral("周末八折"));
    m_module->InsertSendDetail(logId, QStringLiteral("13900000003"), QStringLiteral("周末八折"),
                               QStringLiteral("包含非法短语"));
    // A search first fills the totals label, which is then cleared, so an empty label after each
    // click shows that no refresh ran.
    QueuedClick(m_logs->btnSearchSendLog);
    m_logs->bsSkinStdLabel29->clear();
    // The session runs, so rights are tested.
    Session.SessionStarted = true;
    Session.OperatorRights[static_cast<int>(Right::QuerySendRecords)] = false;
    // With every question answered Yes, a resend that got past the rights check would not stop at
    // its confirmation, so the empty number list proves the refusal.
    m_dialogs.setDefaultAnswer(vcl::Answer::Yes);
    for (QPushButton *button :
         {m_voice->bsSkinButton194, m_voice->bsSkinButton196, m_web->bsSkinButton212,
          m_voice->bsSkinButton198, m_voice->bsSkinButton207, m_web->bsSkinButton214,
          m_voice->bsSkinButton199, m_voice->bsSkinButton208}) {
        SCOPED_TRACE(button->objectName().toStdString());
        m_dialogs.clear();
        QueuedClick(button);
        // Exactly one message, the refusal, and no modal form for any of the eight buttons.
        EXPECT_EQ(m_dialogs.texts(), QStringList{SendRecordsRefusal});
        EXPECT_EQ(m_dialogs.modalCount(), 0);
        EXPECT_TRUE(m_logs->bsSkinStdLabel29->text().isEmpty());
        EXPECT_EQ(m_page->lbTelphone->count(), 0);
    }
}

TEST_F(VoiceWebRecordsLogCommandsTest, ScheduledPlainTextGoesBackPersonalised)
{
    ASSERT_TRUE(ready());
    // The scheduled text has no <%...%> field, yet the test expects it back in personalised mode.
    const int id = m_module->InsertTimedSend(1, 1, QDateTime(QDate(2026, 12, 20), QTime(9, 0)),
                                             QStringLiteral("元旦休息"), false);
    m_module->InsertTimedSendDetail(id, QStringLiteral("13900000004"), QStringLiteral("元旦休息"),
                                    QStringLiteral("发送成功。条数： 1 条"));
    // Opened so the timed-send page has the new row to act on.
    m_module->qrydssend.open();
    auto *timed = m_window->findChild<TTimedSendPage *>();
    ASSERT_NE(timed, nullptr);
    m_window->bsSkinPageControl1->setCurrentWidget(
        m_window->page(QStringLiteral("bsSkinTabSheet3")));
    // This button shows notebook page 4, the timed-send page, with the send page still in ordinary
    // mode.
    QueuedClick(m_window->findChild<QPushButton *>(QStringLiteral("bsSkinXFormButton12")));
    ASSERT_EQ(m_notebook->currentIndex(), 4);
    ASSERT_FALSE(m_page->PersonalisedMode);

    // Yes answers the resend's question; the page then returns to notebook page 0 in personalised
    // mode, and the shared window state records the send mode as "gx".
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    QueuedClick(timed->bsSkinButton56);
    EXPECT_EQ(m_notebook->currentIndex(), 0);
    EXPECT_TRUE(m_page->PersonalisedMode);
    EXPECT_EQ(MainWindowState.SendMode, QStringLiteral("gx"));
    EXPECT_EQ(m_page->mmoSmsMessage->toPlainText(), QStringLiteral("元旦休息"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("13900000004")});
}

} // namespace
