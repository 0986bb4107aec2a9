/*
 * Drives the main window's SMS tab against the provider simulator. The fixture sets both SMS
 * balances, removes the pause between personalised sends, attaches the SMS and send-record areas,
 * builds the window and looks up the notebook, send page and record page by name or type. The test
 * sends a personalised text to three numbers and checks that rights gate the side-menu buttons. It
 * then searches the log and opens the detail and failed-number dialogs through handlers queued on
 * m_dialogs, which receive each modal dialog the next click opens. Session rights and the dialog
 * queue are shared state that the steps set just before the click that needs them.
 */
#include "app/TFmMain.h"
#include "messaging/send_records/TFmSendDetail.h"
#include "messaging/send_records/TSendLogPage.h"
#include "messaging/send_records/send_records_area.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/sms_area.h"
#include "tests/messaging/triggered_sms_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The main window's SMS tab with its send records, against the provider simulator.
class SendRecordsWindowTest : public TriggeredSmsFixture {
protected:
    void SetUp() override
    {
        TriggeredSmsFixture::SetUp();
        Account.SmsBalance = 9000;
        Account.TriggerSmsBalance = 9000;
        // With no pause, the three-number send does not wait between numbers; TearDown puts back
        // 100 ms because the value outlives the fixture.
        PersonalisedSendPause = std::chrono::milliseconds(0);
        // Each test runs in a process of its own, so the extensions are added once.
        AttachSmsArea();
        AttachSendRecordsArea();
        // Built after both areas are attached, so the lookups below search a window that already
        // holds their widgets.
        m_window = std::make_unique<TFmMain>();
        m_window->resize(1100, 700);
        // Any of these lookups may give null; the test asserts all three before using them.
        m_notebook = m_window->findChild<QStackedWidget *>(QStringLiteral("bsSkinNotebook1"));
        m_page = m_window->findChild<TSmsSendPage *>();
        m_logs = m_window->findChild<TSendLogPage *>();
    }

    void TearDown() override
    {
        // The window is destroyed before the pause is restored and before the base fixture tears
        // down its state.
        m_window.reset();
        PersonalisedSendPause = std::chrono::milliseconds(100);
        TriggeredSmsFixture::TearDown();
    }

    // Searches the whole window by object name and gives null when no button has that name.
    QPushButton *button(const char *name) const
    {
        return m_window->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    std::unique_ptr<TFmMain> m_window;
    QStackedWidget *m_notebook = nullptr;
    TSmsSendPage *m_page = nullptr;
    TSendLogPage *m_logs = nullptr;
};

TEST_F(SendRecordsWindowTest, PersonalisedSendIsReadBackAndItsRefusedNumberResent)
{
    ASSERT_NE(m_notebook, nullptr);
    ASSERT_NE(m_page, nullptr);
    ASSERT_NE(m_logs, nullptr);
    // The creation's states: the first sheet, this month, this year.
    EXPECT_EQ(m_logs->pcSendStat->currentIndex(), 0);
    EXPECT_EQ(m_logs->pcSendStat->tabText(1), QStringLiteral("发送统计"));
    EXPECT_EQ(m_logs->dateSendLogBegin->date(), QDate(2026, 12, 1));
    EXPECT_EQ(m_logs->dateSendLogEnd->date(), QDate(2026, 12, 31));
    EXPECT_EQ(m_logs->cboSendLogByYear->currentText(), QStringLiteral("2026"));
    auto *side = m_window->findChild<QWidget *>(QStringLiteral("SmsSideMenu"));
    auto *sideLayout = qobject_cast<QVBoxLayout *>(side->layout());
    // The three side-menu buttons must sit next to each other: personalised send, then 4, then 12.
    const int personal = sideLayout->indexOf(button("bsSkinXFormButton15"));
    EXPECT_EQ(sideLayout->indexOf(button("bsSkinXFormButton4")), personal + 1);
    EXPECT_EQ(sideLayout->indexOf(button("bsSkinXFormButton12")), personal + 2);

    // One contact per number in list 1, so the personalised template has a name to fill in for
    // each number.
    for (const auto &[name, mobile] : {std::pair{u"张三", u"13900000001"},
                                       {u"违禁词", u"13900000002"}, {u"李四", u"13900000003"}})
        m_module->ExecSql(QStringLiteral("INSERT INTO Custom (lid, khmc, sj) VALUES (1, ?, ?)"),
                          {QString::fromUtf16(name), QString::fromUtf16(mobile)});
    m_window->show();
    m_window->bsSkinPageControl1->setCurrentWidget(
        m_window->page(QStringLiteral("bsSkinTabSheet3")));

    // A personalised send of three numbers; the provider refuses the text made for the second.
    QTest::mouseClick(button("bsSkinXFormButton15"), Qt::LeftButton);
    const QString text = QStringLiteral("<%联系人.姓名%>您好，周末会员日。");
    m_page->mmoSmsMessage->setPlainText(text);
    m_page->lbTelphone->addItems({"13900000001", "13900000002", "13900000003"});
    // The right is granted just before the click, and the queued Yes answers the question dialog
    // the send raises.
    Session.OperatorRights[static_cast<int>(Right::SendPersonalSms)] = true;
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    QTest::mouseClick(m_page->btnSendSMS, Qt::LeftButton);
    // Two texts reach the simulator and one number is left in the list.
    ASSERT_EQ(m_simulator->sent().size(), 2);
    ASSERT_EQ(m_page->lbTelphone->count(), 1);

    // "发送记录" needs right 25 while the session runs.
    ASSERT_TRUE(Session.SessionStarted);
    // With no rights, button 4 shows the refusal and button 12 does nothing; both leave sheet 0.
    // Granting QuerySendRecords lets 12 open sheet 4 and 4 open sheet 1.
    Session.OperatorRights = {};
    QTest::mouseClick(button("bsSkinXFormButton4"), Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限查看短信发送记录，请联系管理。"));
    EXPECT_EQ(m_notebook->currentIndex(), 0);
    QTest::mouseClick(button("bsSkinXFormButton12"), Qt::LeftButton);
    EXPECT_EQ(m_notebook->currentIndex(), 0);
    Session.OperatorRights[static_cast<int>(Right::QuerySendRecords)] = true;
    QTest::mouseClick(button("bsSkinXFormButton12"), Qt::LeftButton);
    EXPECT_EQ(m_notebook->currentIndex(), 4);
    QTest::mouseClick(button("bsSkinXFormButton4"), Qt::LeftButton);
    EXPECT_EQ(m_notebook->currentIndex(), 1);

    QTest::mouseClick(m_logs->btnSearchSendLog, Qt::LeftButton);
    // The whole send is a single batch of three messages, so there is one row and the label counts
    // 3.
    ASSERT_EQ(m_logs->dbGridSendLog->model()->rowCount(), 1);
    EXPECT_EQ(m_logs->bsSkinStdLabel29->text(), QStringLiteral("发送 1 批,共发送 3 条信息。"));
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/send_log_sheet.png"));

    // Stays -1 if the handler never receives a dialog.
    int detailRows = -1;
    // The handler gets the dialog the next click opens, and its return value stands as the
    // dialog's result; Rejected closes the detail form without action.
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFmSendDetail *>(dialog);
        detailRows = form->bsSkinDBGrid1->model()->rowCount();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(m_logs->btnViewSendDetail, Qt::LeftButton);
    EXPECT_EQ(detailRows, 3);

    QStringList failed;
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFmSendDetail *>(dialog);
        form->show();
        QAbstractItemModel *model = form->bsSkinDBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            failed << model->index(row, 0).data().toString();
        form->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/failed_numbers_window.png"));
        // Resend is clicked inside the handler, and the form's own result is passed back as the
        // dialog's result.
        QTest::mouseClick(form->btnResend, Qt::LeftButton);
        return form->result();
    });
    QTest::mouseClick(m_logs->bsSkinButton36, Qt::LeftButton);
    // Only the refused number is listed. Resending puts the send page in personalised mode with
    // that one number and the original template at the start of the text.
    EXPECT_EQ(failed, QStringList({"13900000002"}));
    EXPECT_TRUE(m_page->PersonalisedMode);
    ASSERT_EQ(m_page->lbTelphone->count(), 1);
    EXPECT_EQ(m_page->lbTelphone->item(0)->text(), QStringLiteral("13900000002"));
    EXPECT_TRUE(m_page->mmoSmsMessage->toPlainText().startsWith(text));
    EXPECT_EQ(m_page->pnlTelStat->text(), QStringLiteral("共 1 条。"));
}

} // namespace
