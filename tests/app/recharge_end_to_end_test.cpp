/*
 * Drives the main window end to end over the triggered-SMS fixture. The first test opens a member
 * recharge from a main window button, fills it in through posted key events and commits it, then
 * sends its trigger SMS with one manual tick of the window's timer. The second checks that the
 * statistics tab carries the stock-change sheet. SetUp logs in and attaches the customers,
 * recharge and stock areas before it starts the window.
 */
#include "app/login_seam.h"
#include "app/TFmMain.h"
#include "customers/customers_area.h"
#include "data/desk_member.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "messaging/triggered_sms/triggered_sms_area.h"
#include "sales/Thycz.h"
#include "sales/recharge_area.h"
#include "sales/stock_area.h"
#include "tests/messaging/triggered_sms_fixture.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Posts one key press per character, plus a Return press when enter is set, so the widget receives
// typing rather than a setText call.
void type(QWidget *box, const QString &text, bool enter)
{
    for (const QChar character : text) {
        // ASCII characters carry their upper-case code as the key, so 'a' gives 'A'. Anything
        // else, such as a Chinese name, posts key 0 and relies on the event text alone.
        const int key = character.unicode() < 128 ? character.toUpper().unicode() : 0;
        QCoreApplication::postEvent(
            box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(character)));
    }
    if (enter)
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return,
                                                       Qt::NoModifier, QStringLiteral("\r")));
    // Posted events only arrive when the loop runs; without this, the checks after a call would
    // still see the old text.
    QCoreApplication::processEvents();
}

// The main window with the member page, the recharge window and the statistics tab, over
// an account whose trigger SMS go to the provider simulator.
class RechargeEndToEndTest : public TriggeredSmsFixture {
protected:
    void SetUp() override
    {
        TriggeredSmsFixture::SetUp();
        LogInToTestAccount([] { Session.CurrentOperator = QStringLiteral("收银员"); });
        // Each test runs in a process of its own, so the extensions are added once.
        AttachCustomersArea();
        AttachRechargeArea();
        AttachStockArea();
        m_window = StartMainWindow([](TFmMain &window) {
            AttachTriggeredSmsToWindow(window);
            window.resize(1100, 700);
        });
    }

    void TearDown() override
    {
        // The window goes first, while the login procedure and the fixture it was built over still
        // exist.
        m_window.reset();
        setLoginProcedure(nullptr);
        TriggeredSmsFixture::TearDown();
    }

    std::unique_ptr<TFmMain> m_window;
};

TEST_F(RechargeEndToEndTest, TheMemberPagesRechargeSendsItsSmsOnceAfterTheCommit)
{
    AccountSettings.RechargeSmsOn = true;
    AccountSettings.RechargeSmsTemplate =
        QStringLiteral("<%姓名%>您好，<%充值时间%>充值<%充值金额/次数%>，<%姓%>先生<%手机号%>");
    // The fixed clock supplies the recharge time that the expected SMS text shows.
    m_clock.set(QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    // A count-card member whose knje starts at 2 whole units; after crediting 5, the stored column
    // is expected to read 70000.
    const qint64 member = InsertRow(
        m_module->connClient.database(), QStringLiteral("Custom"),
        {{QStringLiteral("khmc"), QStringLiteral("张三")},
         {QStringLiteral("klx"), QStringLiteral("计次卡")},
         {QStringLiteral("xflx"), QStringLiteral("十次卡")},
         {QStringLiteral("hykh"), QStringLiteral("C001")},
         {QStringLiteral("knje"), MoneyValue(Money::fromWhole(2))},
         {QStringLiteral("sj"), QStringLiteral("13912345678")}});
    // The card type named in xflx; with these values the dialog is expected to credit 5 for 50
    // paid, as checked in the handler.
    InsertRow(m_module->connClient.database(), QStringLiteral("kyhzl"),
              {{QStringLiteral("kmc"), QStringLiteral("十次卡")},
               {QStringLiteral("yhzl"), QStringLiteral("计次卡")},
               {QStringLiteral("ljxf"), 100},
               {QStringLiteral("zhje"), 10}});
    DeskMember().labels.khmc = QStringLiteral("桌面会员");

    bool shown = false;
    // The handler runs when the recharge dialog opens modally, and its return value is what the
    // modal call returns.
    m_dialogs.queueModal([&](QDialog *form) {
        auto *recharge = qobject_cast<Thycz *>(form);
        EXPECT_NE(recharge, nullptr);
        // Rejecting a dialog of the wrong type lets the button's flow finish, so the failure is
        // reported instead of dereferencing null.
        if (!recharge)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(recharge->windowTitle(), QStringLiteral("会员充值"));
        type(recharge->edtSearch, QStringLiteral("张三"), true);
        // Selecting the existing text first makes the typed 50 replace it instead of being
        // appended.
        recharge->edtPaid->selectAll();
        type(recharge->edtPaid, QStringLiteral("50"), false);
        EXPECT_EQ(recharge->edtCredited->text(), QStringLiteral("5"));
        QueuedClick(recharge->btnSave);
        // Handed over after the commit, sent by the next tick only.
        EXPECT_TRUE(sentMessages().isEmpty());
        return recharge->result();
    });
    auto *button = m_window->findChild<QPushButton *>(QStringLiteral("bsSkinButton54"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QueuedClick(button);
    ASSERT_TRUE(shown);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("充值成功。"));
    EXPECT_TRUE(DeskMember().labels.khmc.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {member}), 70000);

    // The commit arms the send timer; calling the tick handler directly sends the pending message
    // without waiting out the interval.
    ASSERT_TRUE(m_window->TimersendGj->isActive());
    m_window->TimersendGjTimer();
    // The tick stops the timer: nothing more goes out.
    EXPECT_FALSE(m_window->TimersendGj->isActive());
    // One message: the account, the member's mobile, and the template with every placeholder
    // filled, the amount shown as 5 counts.
    EXPECT_EQ(sentMessages(),
              (QList<QStringList>{{QStringLiteral("v200"), QStringLiteral("13912345678"),
                                   QStringLiteral("张三您好，2026年12月13日充值5次，张先生"
                                                  "13912345678")}}));
}

TEST_F(RechargeEndToEndTest, TheStatisticsTabCarriesTheStockChangePage)
{
    QWidget *statistics = m_window->page(QStringLiteral("bsSkinTabSheet5"));
    ASSERT_NE(statistics, nullptr);
    auto *pages = statistics->findChild<QTabWidget *>(QStringLiteral("bsSkinPageControl2"));
    ASSERT_NE(pages, nullptr);
    QWidget *sheet = pages->findChild<QWidget *>(QStringLiteral("bsSkinTabSheet28"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(pages->tabText(pages->indexOf(sheet)), QStringLiteral("商品库存变动查询"));
    // Both tab levels are switched so the sheet is the one shown when the search runs and the
    // window is grabbed.
    m_window->bsSkinPageControl1->setCurrentWidget(statistics);
    pages->setCurrentWidget(sheet);
    QueuedClick(sheet->findChild<QPushButton *>(QStringLiteral("btnSearch")));
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_stock_changes.png"));
}

} // namespace
