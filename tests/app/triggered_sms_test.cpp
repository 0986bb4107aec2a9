/*
 * Tests triggered SMS on the main window and the two dialogs that set its switches. Each handover
 * through HandOverTriggeredSms sets the pending number and text; the window's one-shot timer slot,
 * called directly here, then sends the message, logs it and shows the text alert.
 * TriggeredSmsDialogTest adds a started session, two operator rights and a prepared "other" row.
 * It opens the dialogs from bsSkinButton79 and bsSkinButton78, answering each modal with a queued
 * handler. It then checks the "other" row, AccountSettings and syslog.
 */
#include "app/TFmMain.h"
#include "core/main_window_state.h"
#include "core/triggered_sms_handoff.h"
#include "data/sql_statement.h"
#include "messaging/toast/TFmTextAlert.h"
#include "messaging/triggered_sms/TFmgjdxset.h"
#include "messaging/triggered_sms/TfmSetxfdx.h"
#include "messaging/triggered_sms/triggered_sms_area.h"
#include "tests/messaging/triggered_sms_fixture.h"

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

// Builds the main window on top of the triggered SMS fixture and attaches triggered SMS to it.
class TriggeredSmsWindowTest : public TriggeredSmsFixture {
protected:
    void SetUp() override
    {
        TriggeredSmsFixture::SetUp();
        // The window is built after the fixture's setup and destroyed before the fixture's
        // teardown.
        m_window = std::make_unique<TFmMain>();
        AttachTriggeredSmsToWindow(*m_window);
    }

    void TearDown() override
    {
        m_window.reset();
        TriggeredSmsFixture::TearDown();
    }

    // Instead of waiting out the 1000 ms interval, calls the timer's slot directly, after checking
    // that a handover has armed the timer. Returns what the fixture's sentMessages reports
    // afterwards.
    QList<QStringList> sentAfterTick()
    {
        EXPECT_TRUE(m_window->TimersendGj->isActive());
        m_window->TimersendGjTimer();
        return sentMessages();
    }

    std::unique_ptr<TFmMain> m_window;
};

TEST_F(TriggeredSmsWindowTest, OnlyTheLastHandOverBeforeATickIsSentUnchanged)
{
    // The timer is a one-shot of 1000 ms and stays idle until something is handed over.
    EXPECT_EQ(m_window->TimersendGj->interval(), 1000);
    EXPECT_TRUE(m_window->TimersendGj->isSingleShot());
    EXPECT_FALSE(m_window->TimersendGj->isActive());

    HandOverTriggeredSms(QStringLiteral("13800000001"), QStringLiteral("尊敬的张三，消费100元"));
    HandOverTriggeredSms(QStringLiteral("13900000002"), QStringLiteral("尊敬的李四，积分增加10分"));
    // The first handover is overwritten by the second, so one tick sends only the second message,
    // under "v200" and unchanged.
    EXPECT_EQ(sentAfterTick(), (QList<QStringList>{{QStringLiteral("v200"),
                                                     QStringLiteral("13900000002"),
                                                     QStringLiteral("尊敬的李四，积分增加10分")}}));
    EXPECT_FALSE(m_window->TimersendGj->isActive());
    // The fields keep their last values.
    EXPECT_EQ(MainWindowState.PendingSmsPhone, QStringLiteral("13900000002"));
    ASSERT_NE(FmTextAlert, nullptr);
    EXPECT_EQ(FmTextAlert->lblTitle->text(), QStringLiteral("已发送"));
    // The alert shows the message with the signature in 【】 appended, then the number. Exactly one
    // sendlog row is written.
    EXPECT_EQ(FmTextAlert->lblAlert->text(),
              QStringLiteral("尊敬的李四，积分增加10分【提醒】\n\n短信已发送至：13900000002"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sendlog")), 1);
}

TEST_F(TriggeredSmsWindowTest, OnlyNumbersBeginningOneOrZeroOneAreSent)
{
    // A number beginning with 07 is dropped on the tick. Nothing is sent or logged, no alert is
    // created, and the timer is not re-armed.
    HandOverTriggeredSms(QStringLiteral("07551234567"), QStringLiteral("谢谢来电"));
    EXPECT_TRUE(sentAfterTick().isEmpty());
    EXPECT_FALSE(m_window->TimersendGj->isActive());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sendlog")), 0);
    EXPECT_EQ(FmTextAlert, nullptr);

    // A number beginning with 01 passes and is sent as given.
    HandOverTriggeredSms(QStringLiteral("013800138000"), QStringLiteral("谢谢来电"));
    EXPECT_EQ(sentAfterTick(), (QList<QStringList>{{QStringLiteral("v200"),
                                                     QStringLiteral("013800138000"),
                                                     QStringLiteral("谢谢来电")}}));
}

TEST_F(TriggeredSmsWindowTest, TickWaitsWhileAWriterHoldsATransaction)
{
    HandOverTriggeredSms(QStringLiteral("13800000001"), QStringLiteral("充值成功，谢谢"));
    // While a transaction is open on the client connection, the tick sends nothing and re-arms the
    // timer. After the commit, the next tick sends the held message.
    m_module->connClient.beginTransaction();
    EXPECT_TRUE(sentAfterTick().isEmpty());
    EXPECT_TRUE(m_window->TimersendGj->isActive());
    m_module->connClient.commit();
    EXPECT_EQ(sentAfterTick().size(), 1);
}

TEST_F(TriggeredSmsWindowTest, ClickOnAReceivedMessageNoticeShowsTheReceivedMessagesPage)
{
    int notebookPage = -1;
    // Replaces the service with a recorder, so the test can see which notebook page is asked for.
    Services().ShowSmsNotebookPage = [&notebookPage](int index) { notebookPage = index; };
    Services().ShowToast(QStringLiteral("有新信息"), QStringLiteral("您有1条新信息"), 1);
    ASSERT_NE(FmTextAlert, nullptr);
    EXPECT_EQ(m_window->bsSkinPageControl1->currentWidget()->objectName(),
              QStringLiteral("bsSkinTabSheet1"));
    // Clicking the alert switches the main page control from bsSkinTabSheet1 to bsSkinTabSheet3
    // and asks for notebook index 5.
    QTest::mouseClick(FmTextAlert->lblAlert, Qt::LeftButton);
    EXPECT_EQ(m_window->bsSkinPageControl1->currentWidget()->objectName(),
              QStringLiteral("bsSkinTabSheet3"));
    EXPECT_EQ(notebookPage, 5);
    EXPECT_EQ(m_window->actReceiveSMS->text(), QStringLiteral("接收短信"));
}

class TriggeredSmsDialogTest : public TriggeredSmsWindowTest {
protected:
    void SetUp() override
    {
        TriggeredSmsWindowTest::SetUp();
        Session.SessionStarted = true;
        Session.CurrentOperator = QStringLiteral("系统管理员");
        // Rights 29 and 35 are granted here; the last test revokes them to see both dialogs
        // refused.
        Session.OperatorRights[29] = true;
        Session.OperatorRights[35] = true;
        // Prepares the "other" row with the hang-up and points switches on, the other four off,
        // and a two-line hang-up template.
        m_module->ExecSql(QStringLiteral("UPDATE other SET isgj = 1, isqd = 0, isxfdx = 0, "
                                         "isjfdx = 1, iskkdx = 0, isczdx = 0, gjMSG = ?"),
                          {QStringLiteral("谢谢来电\n欢迎再来")});
    }

    // Each row of "other" becomes its twelve columns joined with '|': six switches, then six
    // templates. Rows are joined with line breaks. No row gives an empty string, and a NULL column
    // gives an empty field.
    QString otherRow()
    {
        QSqlQuery query = RunStatement(m_module->connClient.database(),
                                       QStringLiteral("SELECT isgj, isqd, isxfdx, isjfdx, iskkdx, "
                                                      "isczdx, gjMSG, qdmsg, xfdx, jfdx, kkdx, "
                                                      "czdx FROM other"));
        QStringList rows;
        while (query.next()) {
            QStringList fields;
            for (int column = 0; column < 12; ++column)
                fields << query.value(column).toString();
            rows << fields.join(u'|');
        }
        return rows.join(u'\n');
    }

    // Shows the dialog and saves its image into the test output folder. Whether the save worked is
    // not checked.
    static void grabInto(QDialog *dialog, const char *file)
    {
        dialog->show();
        dialog->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/")
                            + QString::fromLatin1(file));
    }
};

TEST_F(TriggeredSmsDialogTest, HangupDialogStoresTheSwitchesAsShownAndKeepsTheTemplates)
{
    Account.TriggerSignature = QStringLiteral("提醒");
    // Taken before the dialog opens, so that storing the switches as shown can be checked to leave
    // the row unchanged.
    const QString before = otherRow();
    m_dialogs.queueModal([](QDialog *form) {
        auto *dialog = qobject_cast<TFmgjdxset *>(form);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("挂机短信设置"));
        EXPECT_TRUE(dialog->bsSkinCheckRadioBox6->isChecked());
        EXPECT_FALSE(dialog->bsSkinCheckRadioBox1->isChecked());
        EXPECT_FALSE(dialog->bsSkinDBMemo1->isEnabled());
        EXPECT_EQ(dialog->bsSkinDBMemo1->toPlainText(), QStringLiteral("谢谢来电\n欢迎再来"));
        // Eight characters and a line break counting two.
        EXPECT_EQ(dialog->bsSkinStdLabel1->text(), QStringLiteral("共10字"));
        EXPECT_EQ(dialog->lblAlert->text(),
                  QStringLiteral("共%1字").arg(dialog->bsSkinDBMemo2->toPlainText().size()));
        // The signature is shown from Account.TriggerSignature and cannot be edited here.
        EXPECT_EQ(dialog->bsSkinEdit1->text(), QStringLiteral("提醒"));
        EXPECT_FALSE(dialog->bsSkinEdit1->isEnabled());
        grabInto(dialog, "hangup_sms_settings.png");
        // bsSkinButton1 stores the switches. The handler returns the dialog's result after it
        // closes.
        QTest::mouseClick(dialog->bsSkinButton1, Qt::LeftButton);
        return dialog->result();
    });
    QTest::mouseClick(m_window->bsSkinButton79, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("保存"));
    // The row is unchanged and AccountSettings follows it: hang-up on, outgoing hang-up off,
    // template kept.
    EXPECT_EQ(otherRow(), before);
    EXPECT_TRUE(AccountSettings.HangupSmsOn);
    EXPECT_FALSE(AccountSettings.OutgoingHangupSmsOn);
    EXPECT_EQ(AccountSettings.HangupSmsTemplate, QStringLiteral("谢谢来电\n欢迎再来"));
    // No operation-log line for the hang-up switches.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog")), 0);
}

// The columns where `after` differs from `before`, as [first, last]; first > last when none.
std::pair<int, int> ChangedColumns(const QImage &before, const QImage &after)
{
    // first starts at the width, so first > last when nothing differs. Only pixels within `after`
    // are compared, so `before` must be at least as large. For example, differences only at x 3
    // and 7 give {3, 7}.
    int first = after.width();
    int last = -1;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST_F(TriggeredSmsDialogTest, BothDialogsWearTheSkinAndTheMenuArrowsStandClearOfTheirText)
{
    // Skin 0 should paint #eef3fa, which is checked at pixel (2, 2) of each dialog.
    m_window->ApplySkin(0);
    const QRgb skinBackground = QColor(QStringLiteral("#eef3fa")).rgb();
    m_dialogs.setDefaultModal([&](QDialog *form) {
        form->show();
        EXPECT_EQ(form->grab().toImage().pixel(2, 2), skinBackground)
            << form->windowTitle().toStdString();
        for (QToolButton *button : form->findChildren<QToolButton *>()) {
            if (button->text() != QStringLiteral("个性插入"))
                continue;
            // The text alone is what the arrowless button shows over the bare one; the arrow
            // what the whole button shows over the arrowless one.
            QMenu *menu = button->menu();
            // Three images: the whole button, the button without its menu arrow, and the button
            // with transparent text. The menu and style are put back afterwards, so the dialog is
            // left as it was.
            const QImage whole = button->grab().toImage();
            button->setMenu(nullptr);
            const QImage withoutArrow = button->grab().toImage();
            button->setStyleSheet(QStringLiteral("color: transparent;"));
            const QImage bare = button->grab().toImage();
            button->setStyleSheet(QString());
            button->setMenu(menu);
            const auto [textFirst, textLast] = ChangedColumns(bare, withoutArrow);
            const auto [arrowFirst, arrowLast] = ChangedColumns(withoutArrow, whole);
            EXPECT_LE(textFirst, textLast);
            EXPECT_LE(arrowFirst, arrowLast);
            // A gap of a few columns: a touching arrow reads as part of the last character.
            EXPECT_LT(textLast + 2, arrowFirst) << "text " << textFirst << "-" << textLast
                                            << ", arrow " << arrowFirst << "-" << arrowLast;
        }
        // Every dialog is rejected, so this test stores nothing.
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(m_window->bsSkinButton79, Qt::LeftButton);
    QTest::mouseClick(m_window->bsSkinButton78, Qt::LeftButton);
    // Both buttons open a dialog, so two modals were run through the default handler.
    EXPECT_EQ(m_dialogs.modalCount(), 2);
}

TEST_F(TriggeredSmsDialogTest, EscapeClosesEitherDialogStoringNothing)
{
    const QString before = otherRow();
    m_dialogs.setDefaultModal([](QDialog *form) {
        // Every check box is flipped before Escape, so any switch stored on closing would show up
        // in the row.
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            box->toggle();
        form->show();
        QTest::keyClick(form, Qt::Key_Escape);
        return form->result();
    });
    QTest::mouseClick(m_window->bsSkinButton79, Qt::LeftButton);
    QTest::mouseClick(m_window->bsSkinButton78, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.modalCount(), 2);
    // No message was shown and the row is unchanged. The account switches stay off and no
    // operation-log line is written.
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(otherRow(), before);
    EXPECT_FALSE(AccountSettings.HangupSmsOn);
    EXPECT_FALSE(AccountSettings.PointsSmsOn);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog")), 0);
}

TEST_F(TriggeredSmsDialogTest, MemberDialogStoresTheSwitchesWithItsLogLine)
{
    m_dialogs.queueModal([](QDialog *form) {
        auto *dialog = qobject_cast<TfmSetxfdx *>(form);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("会员短信触发设置"));
        EXPECT_TRUE(dialog->jfbsSkinCheck->isChecked());
        EXPECT_FALSE(dialog->Memo1->isEnabled());
        EXPECT_TRUE(dialog->Memo4->toPlainText().contains(QStringLiteral("<%充值金额/次数%>")));
        grabInto(dialog, "member_sms_settings.png");
        // Turns the consumption switch on and the points switch off, then stores with
        // bsSkinButton3.
        dialog->xfbsSkinCheck->setChecked(true);
        dialog->jfbsSkinCheck->setChecked(false);
        QTest::mouseClick(dialog->bsSkinButton3, Qt::LeftButton);
        return dialog->result();
    });
    // Read before the dialog runs, so the comparison below proves the templates were kept.
    const QString templatesBefore = otherRow().section(u'|', 6);
    QTest::mouseClick(m_window->bsSkinButton78, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功！"));
    // Hang-up stays 1 from SetUp, consumption becomes 1, points becomes 0, and the six templates
    // follow unchanged.
    EXPECT_EQ(otherRow(), QStringLiteral("1|0|1|0|0|0|") + templatesBefore);
    EXPECT_TRUE(AccountSettings.ConsumptionSmsOn);
    EXPECT_FALSE(AccountSettings.PointsSmsOn);
    EXPECT_TRUE(AccountSettings.ConsumptionSmsTemplate.contains(QStringLiteral("<%消费金额%>")));
    // Storing writes one operation-log line with this exact text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                     {QStringLiteral("设置会员-触发短信。")}),
              1);
}

TEST_F(TriggeredSmsDialogTest, MissingRowIsMadeByTheStoreButton)
{
    // With no "other" row, the dialog opens with the switches off and empty templates.
    m_module->ExecSql(QStringLiteral("DELETE FROM other"));
    m_dialogs.queueModal([](QDialog *form) {
        auto *dialog = qobject_cast<TfmSetxfdx *>(form);
        EXPECT_FALSE(dialog->czbsSkinCheck->isChecked());
        EXPECT_TRUE(dialog->Memo1->toPlainText().isEmpty());
        dialog->czbsSkinCheck->setChecked(true);
        QTest::mouseClick(dialog->bsSkinButton3, Qt::LeftButton);
        return dialog->result();
    });
    QTest::mouseClick(m_window->bsSkinButton78, Qt::LeftButton);
    // Storing inserts a new row with only the recharge switch on. The hang-up switch set in SetUp
    // left with the deleted row, and the templates are empty.
    EXPECT_EQ(otherRow(), QStringLiteral("0|0|0|0|0|1||||||"));
    EXPECT_TRUE(AccountSettings.RechargeSmsOn);
}

TEST_F(TriggeredSmsDialogTest, WithoutTheRightTheDialogsAreRefused)
{
    Session.OperatorRights[29] = false;
    Session.OperatorRights[35] = false;
    // Each button shows its own refusal under the caption "提示" and opens no dialog.
    QTest::mouseClick(m_window->bsSkinButton79, Qt::LeftButton);
    QTest::mouseClick(m_window->bsSkinButton78, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.modalCount(), 0);
    EXPECT_EQ(m_dialogs.texts(),
              (QStringList{QStringLiteral("您没有权限设置挂机短信，请联系管理。"),
                           QStringLiteral("您没有权限设置商品消费短信，请联系管理。")}));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));

    // Before the main window was shown nothing is refused.
    Session.SessionStarted = false;
    QTest::mouseClick(m_window->bsSkinButton79, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
}

} // namespace
