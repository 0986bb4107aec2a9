/*
 * Exercises the counter desk of the main window. It covers lookup by name or card number with
 * Enter, the F2, F5 and F8 keys from another page, and the desk's own buttons. It also covers the
 * card payment's password prompt after a cancelled search, and a member added from the counter
 * with a group picked in its chooser. Each modal form is answered by a handler queued on m_dialogs
 * in the order the forms appear, and the handlers record class names so the sequence can be
 * compared. SetUp fills the account with one member, 25 of its bills and one call from its mobile.
 */
#include "app/TFmMain.h"
#include "customers/TFmClientManager.h"
#include "customers/Tkhzlshow.h"
#include "customers/counter_desk.h"
#include "customers/customers_area.h"
#include "data/desk_member.h"
#include "data/password_hash.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "tests/app/main_window_fixture.h"
#include "sales/TuFmqrfkxx.h"
#include "tests/customers/group_chooser_input.h"
#include "tests/support/queued_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// A key pressed wherever the focus is, through the event loop.
void postKey(QWidget *widget, int key)
{
    // Both events are posted and then processed together, so any modal the press opens is shown,
    // and answered by its queued handler, before the function returns.
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    QCoreApplication::processEvents();
}

// The main window with the customers area over an open account v100 holding a member with
// 25 bills.
class CounterPanelAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Each test runs in a process of its own, so the extension is added once.
        AttachCustomersArea();
        const auto database = m_module->connClient.database();
        // m_member keeps the new member's ID; the bills below refer to it as text in hykh.
        m_member = InsertRow(database, QStringLiteral("Custom"),
                             {{QStringLiteral("khmc"), QStringLiteral("王芳")},
                              {QStringLiteral("hykh"), QStringLiteral("HY-1001")},
                              {QStringLiteral("sj"), QStringLiteral("13912345678")},
                              {QStringLiteral("klx"), QStringLiteral("储值卡")},
                              {QStringLiteral("knje"), MoneyValue(Money::parse(u"88.5"))}});
        // Days 1 to 25 give bills XF1 to XF25, with the day padded to two digits in the time, so 7
        // becomes 07. Only days 10 and 20 satisfy day % 10 == 0 and get isqk set.
        for (int day = 1; day <= 25; ++day) {
            InsertRow(database, QStringLiteral("xfxx"),
                      {{QStringLiteral("hykh"), QString::number(m_member)},
                       {QStringLiteral("fdid"), QStringLiteral("XF%1").arg(day)},
                       {QStringLiteral("xffs"), QStringLiteral("商品消费")},
                       {QStringLiteral("xfrq"), QStringLiteral("2026-11-%1 10:00:00")
                                                    .arg(day, 2, 10, QLatin1Char('0'))},
                       {QStringLiteral("xfje"), MoneyValue(Money::parse(u"30"))},
                       {QStringLiteral("isqk"), YesNoValue(day % 10 == 0)}});
        }
        // The call's phone equals the member's mobile, giving the single call the desk is expected
        // to list.
        InsertRow(database, QStringLiteral("ldxx"),
                  {{QStringLiteral("phone"), QStringLiteral("13912345678")},
                   {QStringLiteral("ldxm"), QStringLiteral("王芳")},
                   {QStringLiteral("ztype"), QStringLiteral("已接")},
                   {QStringLiteral("ctime"), QStringLiteral("2026-12-12 09:30:00")}});
    }

    // The window shown and active, as a user has it.
    void showWindow(TFmMain &window)
    {
        window.FormCreate();
        window.resize(1100, 760);
        window.show();
        window.activateWindow();
        // Waits until the window is really active, so focus and the posted keys reach its widgets.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    qint64 m_member = 0;
};

TEST_F(CounterPanelAreaTest, EnterOnTheCounterAndF8FromAnotherPageFillTheDesk)
{
    TFmMain window;
    showWindow(window);
    auto *desk = window.findChild<TCounterDesk *>();
    ASSERT_NE(desk, nullptr);
    auto *bills = window.findChild<QTableView *>(QStringLiteral("bsSkinDBGrid1"));
    auto *calls = window.findChild<QTableView *>(QStringLiteral("bsSkinDBGrid2"));
    ASSERT_NE(bills, nullptr);
    ASSERT_NE(calls, nullptr);

    // Enter in the lookup box: the member, its 20 newest bills and its call.
    desk->bsSkinEdit1->setFocus();
    desk->bsSkinEdit1->setText(QStringLiteral("王芳"));
    postKey(desk->bsSkinEdit1, Qt::Key_Return);
    EXPECT_EQ(desk->khmc->text(), QStringLiteral("王芳"));
    EXPECT_EQ(desk->knje->text(), QStringLiteral("88.5"));
    // Enter lists 20 of the member's 25 bills, while the F8 path below lists all 25.
    EXPECT_EQ(bills->model()->rowCount(), 20);
    EXPECT_EQ(calls->model()->rowCount(), 1);
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_counter.png"));

    // F8 on the SMS page browses; cancelled, the desk lists all bills of its member.
    QWidget *smsPage = window.page(QStringLiteral("bsSkinTabSheet3"));
    window.bsSkinPageControl1->setCurrentWidget(smsPage);
    smsPage->setFocus();
    QStringList popups;
    m_dialogs.queueModal([&popups](QDialog *form) {
        popups << form->metaObject()->className();
        return int(QDialog::Rejected);
    });
    // Posts to whichever widget has focus after the page switch, or to the window when none has.
    postKey(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_F8);
    EXPECT_EQ(popups, QStringList{QStringLiteral("Tkhzlshow")});
    // Cancelling the search leaves the SMS page current and the desk still on its member.
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(), smsPage);
    EXPECT_EQ(desk->khmc->text(), QStringLiteral("王芳"));
    EXPECT_EQ(bills->model()->rowCount(), 25);

    // F2 and F5 from the same page: the checkout for the desk member, the member editor.
    popups.clear();
    const auto record = [&popups](QDialog *form) {
        popups << form->metaObject()->className();
        return int(QDialog::Rejected);
    };
    // Two handlers for two keys: F2's form takes the first and F5's form the second, each
    // recording its class name.
    m_dialogs.queueModal(record);
    m_dialogs.queueModal(record);
    postKey(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_F2);
    postKey(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_F5);
    EXPECT_EQ(popups, (QStringList{QStringLiteral("TuFmuCustomXF"),
                                   QStringLiteral("TFmClientManager")}));
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(), smsPage);
    EXPECT_EQ(desk->khmc->text(), QStringLiteral("王芳"));

    // The desk's buttons run the same commands.
    popups.clear();
    m_dialogs.queueModal(record);
    m_dialogs.queueModal(record);
    // bsSkinButton7 and btnAddCustom are expected to open the same two forms as F2 and F5, in the
    // same order.
    QueuedClick(desk->bsSkinButton7);
    QueuedClick(desk->btnAddCustom);
    EXPECT_EQ(popups, (QStringList{QStringLiteral("TuFmuCustomXF"),
                                   QStringLiteral("TFmClientManager")}));
}

TEST_F(CounterPanelAreaTest, AfterACancelledSearchThePaymentStillAsksTheDeskMembersPassword)
{
    const auto database = m_module->connClient.database();
    // The password is stored through HashPassword, so the payment below has one to ask for.
    UpdateRow(database, QStringLiteral("Custom"), m_member,
              {{QStringLiteral("khmm"), HashPassword(QStringLiteral("1234"))}});
    // A second member whose name also starts with 王, so the search for 王 matches two members and
    // opens the Tkhzlshow popup.
    InsertRow(database, QStringLiteral("Custom"),
              {{QStringLiteral("khmc"), QStringLiteral("王二")},
               {QStringLiteral("hykh"), QStringLiteral("HY-1002")}});
    TFmMain window;
    showWindow(window);
    auto *desk = window.findChild<TCounterDesk *>();
    ASSERT_NE(desk, nullptr);
    desk->bsSkinEdit1->setText(QStringLiteral("HY-1001"));
    postKey(desk->bsSkinEdit1, Qt::Key_Return);
    ASSERT_EQ(desk->khmc->text(), QStringLiteral("王芳"));

    // "王" finds both members: the search popup, cancelled.
    QStringList popups;
    const auto cancel = [&popups](QDialog *form) {
        popups << form->metaObject()->className();
        return int(QDialog::Rejected);
    };
    m_dialogs.queueModal(cancel);
    desk->bsSkinEdit1->setText(QStringLiteral("王"));
    postKey(desk->bsSkinEdit1, Qt::Key_Return);
    EXPECT_EQ(popups, QStringList{QStringLiteral("Tkhzlshow")});
    // The cancelled search keeps the member that was loaded by card number.
    EXPECT_EQ(desk->khmc->text(), QStringLiteral("王芳"));

    // Paying 30 from the card of 88.5 asks for the password; cancelled, nothing is paid.
    m_dialogs.queueModal(cancel);
    TuFmqrfkxx payment(&window);
    // Label5 carries the amount, 30, which is less than the card's 88.5.
    payment.Label5->setText(QStringLiteral("30"));
    payment.show();
    QueuedClick(payment.bsSkinButton5);
    EXPECT_EQ(popups, (QStringList{QStringLiteral("Tkhzlshow"), QStringLiteral("Tqrmm")}));
    // Rejecting Tqrmm leaves the payment dialog neither accepted nor closed.
    EXPECT_NE(payment.result(), int(QDialog::Accepted));
    EXPECT_TRUE(payment.isVisible());
}

TEST_F(CounterPanelAreaTest, MemberAddedFromTheCounterTakesTheGroupChosenInItsChooser)
{
    // Adds a group with parent 0; the returned positive value is the ID that the final query
    // compares against.
    const int group = m_module->AddClientGroup(0, QStringLiteral("门店会员"));
    ASSERT_GT(group, 0);
    TFmMain window;
    showWindow(window);
    auto *desk = window.findChild<TCounterDesk *>();
    ASSERT_NE(desk, nullptr);
    QStringList forms;
    // Answers the group chooser by picking 门店会员 and rejects any other form.
    const auto chooser = [&forms](QDialog *form) {
        forms << form->metaObject()->className();
        auto *groups = qobject_cast<TchoosembForm1 *>(form);
        return groups ? ChooseGroupInChooser(*groups, QStringLiteral("门店会员"))
                      : int(QDialog::Rejected);
    };
    m_dialogs.queueModal([&](QDialog *form) {
        forms << form->metaObject()->className();
        auto *editor = qobject_cast<TFmClientManager *>(form);
        if (!editor)
            return int(QDialog::Rejected);
        // The editor is shown so the queued clicks reach its widgets, and hidden again before its
        // result is returned.
        editor->show();
        editor->bsSkinEdit1->setText(QStringLiteral("柜台新客"));
        editor->bsSkinEdit2->setText(QStringLiteral("13700001111"));
        // Queued inside the editor's handler, before Image3 is clicked, so it is waiting when the
        // chooser opens from the editor.
        m_dialogs.queueModal(chooser);
        QueuedClick(editor->Image3);
        QueuedClick(editor->bsSkinButton1);
        editor->hide();
        return editor->result();
    });
    QueuedClick(desk->btnAddCustom);
    EXPECT_EQ(forms, (QStringList{QStringLiteral("TFmClientManager"),
                                  QStringLiteral("TchoosembForm1")}));
    // The editor's warning about a missing category must not have appeared.
    EXPECT_FALSE(m_dialogs.wasShown(QStringLiteral("会员类别必须选择。")));
    // The || operator joins lid and lidtext in the query, so a group with ID 3 is expected as
    // 3|门店会员.
    EXPECT_EQ(text(QStringLiteral("SELECT lid || '|' || lidtext FROM Custom WHERE khmc = ?"),
                   {QStringLiteral("柜台新客")}),
              QStringLiteral("%1|门店会员").arg(group));
}

} // namespace
