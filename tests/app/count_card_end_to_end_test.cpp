/*
 * Drives one count-card use end to end. A member with four uses and a stored mobile is loaded on
 * the desk with numbers masked. F2 on the main window opens TuFmhyjc, and the queued handler
 * confirms it without printing. The test then checks the stored count, the unloaded desk member
 * and the SMS that the triggered-send timer hands to the provider simulator. SetUp logs in and
 * starts the window before each test, and TearDown destroys the window before the login procedure
 * and fixture are undone.
 */
#include "app/login_seam.h"
#include "app/TFmMain.h"
#include "core/main_window_state.h"
#include "customers/desk_member_loader.h"
#include "data/desk_member.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "messaging/triggered_sms/triggered_sms_area.h"
#include "sales/TuFmhyjc.h"
#include "tests/messaging/triggered_sms_fixture.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The main window over an account whose trigger SMS go to the provider simulator.
class CountCardEndToEndTest : public TriggeredSmsFixture {
protected:
    void SetUp() override
    {
        TriggeredSmsFixture::SetUp();
        LogInToTestAccount([] { Session.CurrentOperator = QStringLiteral("收银员"); });
        m_window = StartMainWindow([](TFmMain &window) { AttachTriggeredSmsToWindow(window); });
    }

    void TearDown() override
    {
        // The window is destroyed first, while the login seam and the fixture state it was started
        // over still exist.
        m_window.reset();
        setLoginProcedure(nullptr);
        TriggeredSmsFixture::TearDown();
    }

    std::unique_ptr<TFmMain> m_window;
};

TEST_F(CountCardEndToEndTest, F2OnACountCardMemberTakesAUseAndTextsTheStoredNumber)
{
    AccountSettings.ConsumptionSmsOn = true;
    AccountSettings.ConsumptionSmsTemplate =
        QStringLiteral("<%姓名%>本次消费<%消费金额%><%次/元%>，剩余<%卡内金额%>次");
    const qint64 member = InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                                    {{QStringLiteral("khmc"), QStringLiteral("张三")},
                                     {QStringLiteral("klx"), QStringLiteral("计次卡")},
                                     {QStringLiteral("hykh"), QStringLiteral("C001")},
                                     {QStringLiteral("knje"), MoneyValue(Money::fromWhole(4))},
                                     {QStringLiteral("sj"), QStringLiteral("13912345678")}});
    // Numbers hidden from this operator: the desk shows a mask.
    MainWindowState.SystemOptions.HideNumbers = QStringLiteral("1");
    // With HideNumbers set and this right off, the desk label must differ from the stored mobile,
    // yet the SMS checked below still goes to the stored number.
    Session.OperatorRights[std::size_t(Right::DeleteMemberAndShowMobile)] = false;
    ASSERT_TRUE(LoadDeskMemberById(*m_module, int(member)));
    ASSERT_NE(DeskMember().labels.labPhone, QStringLiteral("13912345678"));

    bool shown = false;
    // Runs when F2 opens its modal form. It fails and rejects any form that is not TuFmhyjc,
    // clears chkPrint, and returns the result the confirm button leaves.
    m_dialogs.queueModal([&](QDialog *form) {
        auto *window = qobject_cast<TuFmhyjc *>(form);
        EXPECT_NE(window, nullptr);
        if (!window)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(window->khmc->text(), QStringLiteral("张三"));
        EXPECT_EQ(window->knye->text(), QStringLiteral("4"));
        window->chkPrint->setChecked(false);
        QueuedClick(window->bsSkinButton1);
        return window->result();
    });
    QCoreApplication::postEvent(m_window.get(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));
    // One pass delivers the posted key press, which opens the modal and so runs the handler above.
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("计次消费成功！"));
    EXPECT_FALSE(DeskMember().loaded());
    // Four uses stored through Money::fromWhole(4) drop to three, which the column holds as 30000.
    EXPECT_EQ(scalar(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {member}), 30000);

    ASSERT_TRUE(m_window->TimersendGj->isActive());
    // The send waits on the timer, so its slot is called directly instead of waiting for the
    // interval.
    m_window->TimersendGjTimer();
    EXPECT_EQ(sentMessages(),
              (QList<QStringList>{{QStringLiteral("v200"), QStringLiteral("13912345678"),
                                   QStringLiteral("张三本次消费1次，剩余3次")}}));
}

} // namespace
