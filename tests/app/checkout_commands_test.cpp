/*
 * Tests what the main window's addxf action does with the member on the counter's desk. With an
 * empty desk it sells to the walk-in customer in the checkout window, and a member with a level
 * sees that level's discount. If the walk-in customer is unusable or deleted, the action stops
 * with a message. A count-card member is refused when knje is 0 and is otherwise sent to the
 * count-card window, and a paid sale books its bill, stock and cash rows. Each modal window is
 * answered by a handler queued on m_dialogs, run inside the event loop that the triggering call
 * spins.
 */
#include "app/TFmMain.h"
#include "customers/TFmClientManager.h"
#include "customers/customers_area.h"
#include "customers/desk_member_loader.h"
#include "data/desk_member.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "sales/TuFmhyjc.h"
#include "sales/TuFmqrfkxx.h"
#include "sales/TuFmuCustomXF.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Posts a press and then a release and runs events, so the widget sees a whole keystroke and any
// dialog it opens runs before the call returns.
void postKey(QWidget *widget, int key)
{
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    QCoreApplication::processEvents();
}

// Triggers the action through the event loop instead of directly, so the modal windows it opens
// are met by the queued handlers while processEvents runs.
void trigger(QAction *action)
{
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

// The main window over an open account, with the counter's desk, at the counter page.
class CheckoutCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        LogInToTestAccount([] { Session.CurrentOperator = QStringLiteral("收银员"); });
        // Each test runs in a process of its own, so the extension is added once.
        AttachCustomersArea();
        m_window = StartMainWindow([](TFmMain &window) { window.resize(1100, 700); });
    }

    // Each goods row gets an sbh made from its name and 10 in stock. The price text goes through
    // Money::parse, and the sale test shows two at 2.5 stored as 50000.
    qint64 insertGoods(const QString &name, const QString &price)
    {
        return InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                         {{QStringLiteral("spmc"), name},
                          {QStringLiteral("sbh"), QStringLiteral("NO-") + name},
                          {QStringLiteral("dj"), MoneyValue(Money::parse(price))},
                          {QStringLiteral("sl"), 10}});
    }

    // A member gets a card kind, a level name and a balance. The phone number is the same for each
    // member.
    qint64 insertMember(const QString &name, const QString &kind, const QString &level,
                        const QString &balance)
    {
        return InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                         {{QStringLiteral("khmc"), name},
                          {QStringLiteral("klx"), kind},
                          {QStringLiteral("kmc"), level},
                          {QStringLiteral("knje"), MoneyValue(Money::parse(balance))},
                          {QStringLiteral("sj"), QStringLiteral("13812345678")}});
    }
};

TEST_F(CheckoutCommandsTest, F2WithAnEmptyDeskSellsToTheWalkInCustomer)
{
    insertGoods(QStringLiteral("矿泉水"), QStringLiteral("2.5"));
    insertGoods(QStringLiteral("面包"), QStringLiteral("6"));
    // An employee row is added so the checkout window's employee grid has a row 0 to credit.
    m_module->ExecSql(QStringLiteral("INSERT INTO E_Emp_Data (Emp_Name, Job, xstcl, inorout) "
                                     "VALUES ('王五', '导购', '0.05', 0)"));
    // The fixed clock gives the bill number, XF followed by 20261213101530 for 2026-12-13
    // 10:15:30, and the checkout date as well.
    m_clock.set(QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)));
    // A leftover tempxf row from an earlier bill must be gone by the time the window shows, as the
    // first checks inside the handler assert.
    m_module->ExecSql(QStringLiteral("INSERT INTO tempxf (spmc) VALUES ('上一单')"));
    bool shown = false;
    // The handler receives the checkout window, and its return value ends the modal run. The shown
    // flag proves the handler was reached.
    m_dialogs.queueModal([this, &shown](QDialog *form) {
        auto *checkout = qobject_cast<TuFmuCustomXF *>(form);
        EXPECT_NE(checkout, nullptr);
        if (!checkout)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(uFmuCustomXF, checkout);
        EXPECT_EQ(DeskMember().labels.khmc, QStringLiteral("零散客户"));
        EXPECT_EQ(checkout->khmc->text(), QStringLiteral("零散客户"));
        EXPECT_EQ(checkout->Label1->text(), QStringLiteral("1 无折扣"));
        EXPECT_EQ(checkout->Label14->text(), QStringLiteral("无卡会员"));
        EXPECT_EQ(checkout->LabDhao->text(), QStringLiteral("XF20261213101530"));
        EXPECT_EQ(checkout->bsSkinDateEdit2->date(), QDate(2026, 12, 13));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tempxf")), 0);
        checkout->show();
        // Three scans of the same goods are made with Enter. The bread added next then sits in row
        // 1, the row that is made a gift below.
        for (int count = 0; count < 3; ++count) {
            checkout->bsSkinEdit6->setText(QStringLiteral("矿泉水"));
            postKey(checkout->bsSkinEdit6, Qt::Key_Return);
        }
        // A gift line and a credited employee.
        checkout->bsSkinEdit6->setText(QStringLiteral("面包"));
        postKey(checkout->bsSkinEdit6, Qt::Key_Return);
        checkout->bsSkinDBGrid1->setCurrentIndex(checkout->bsSkinDBGrid1->model()->index(1, 1));
        // The Yes answer is queued for the gift question. The employee is then credited by a
        // queued double-click on grid row 0, which must leave one yggztemp row.
        m_dialogs.queueAnswer(vcl::Answer::Yes);
        QueuedClick(checkout->btnGift);
        const QModelIndex employee = checkout->bsSkinDBGrid3->model()->index(0, 1);
        checkout->bsSkinDBGrid3->setCurrentIndex(employee);
        QMetaObject::invokeMethod(
            checkout->bsSkinDBGrid3,
            [checkout, employee] { emit checkout->bsSkinDBGrid3->doubleClicked(employee); },
            Qt::QueuedConnection);
        QCoreApplication::processEvents();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yggztemp")), 1);
        // 7.5 is the three waters at 2.5 each, with the bread given free, while the count label
        // still counts 4 pieces.
        EXPECT_EQ(checkout->bsSkinEdit1->text(), QStringLiteral("7.5"));
        EXPECT_EQ(checkout->Label5->text(), QStringLiteral("  商品数量:4"));
        checkout->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/checkout_window.png"));
        // Escape on the goods grid closes the window without a sale.
        postKey(checkout->bsSkinDBGrid1, Qt::Key_Escape);
        EXPECT_FALSE(checkout->isVisible());
        return checkout->result();
    });
    trigger(m_window->addxf);
    EXPECT_TRUE(shown);
    // After closing, the window's global pointer is cleared and both temporary tables are empty.
    EXPECT_EQ(uFmuCustomXF, nullptr);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tempxf")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yggztemp")), 0);
    // A cancelled sale leaves the walk-in customer on the desk and its lists open.
    EXPECT_EQ(DeskMember().labels.khmc, QStringLiteral("零散客户"));
    EXPECT_TRUE(m_module->spxfshowADO.active());
    EXPECT_TRUE(m_module->ldxx2ADOQuery.active());
}

TEST_F(CheckoutCommandsTest, AMemberWithALevelSeesTheDiscountAndF5AddsAMember)
{
    // A member loaded onto the desk before the action is used instead of the walk-in customer.
    const qint64 member =
        insertMember(QStringLiteral("李四"), QStringLiteral("储值卡"), QStringLiteral("金卡会员"),
                     QStringLiteral("200"));
    ASSERT_TRUE(LoadDeskMemberById(*m_module, static_cast<int>(member)));
    m_dialogs.queueModal([this](QDialog *form) {
        auto *checkout = qobject_cast<TuFmuCustomXF *>(form);
        EXPECT_NE(checkout, nullptr);
        if (!checkout)
            return int(QDialog::Rejected);
        // The level's discount shows as 0.9 and the level name in kajb.
        EXPECT_EQ(checkout->Label1->text(), QStringLiteral("0.9  折"));
        EXPECT_EQ(checkout->kajb->text(), QStringLiteral("金卡会员"));
        checkout->show();
        // F5 runs the main window's "增加会员(F5)": the member editor in add mode.
        m_dialogs.queueModal([](QDialog *editorForm) {
            auto *editor = qobject_cast<TFmClientManager *>(editorForm);
            EXPECT_NE(editor, nullptr);
            if (editor) {
                EXPECT_EQ(editor->bsSkinButton1->text(), QStringLiteral("增加会员"));
            }
            return int(QDialog::Rejected);
        });
        postKey(checkout->bsSkinEdit6, Qt::Key_F5);
        // Without right 1 the command is refused.
        Session.SessionStarted = true;
        Session.OperatorRights.fill(false);
        QueuedClick(checkout->btnAddCustom);
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限增加会员资料，请联系管理。"));
        QueuedClick(checkout->btnCancel);
        return checkout->result();
    });
    trigger(m_window->addxf);
    // Two modal windows opened, the checkout and the editor, and cancelling leaves the loaded
    // member on the desk.
    EXPECT_EQ(m_dialogs.modalCount(), 2);
    EXPECT_EQ(DeskMember().labels.khmc, QStringLiteral("李四"));
}

TEST_F(CheckoutCommandsTest, WithoutAUsableWalkInCustomerNoWindowOpens)
{
    // Setting the walk-in customer's klx to the count-card kind makes the action refuse with a
    // message and leave the desk empty.
    m_module->ExecSql(QStringLiteral("UPDATE Custom SET klx = '计次卡' WHERE khmc = '零散客户'"));
    trigger(m_window->addxf);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("计次卡不能在此消费！"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示信息"));
    EXPECT_FALSE(DeskMember().loaded());

    // With the walk-in customer deleted, the action shows its own message and opens no modal
    // window at all.
    m_module->ExecSql(QStringLiteral("DELETE FROM Custom WHERE khmc = '零散客户'"));
    trigger(m_window->addxf);
    EXPECT_EQ(m_dialogs.lastText(),
              QStringLiteral("零散客户被删除，请选择会员消费，同时请尽快联系我们给您增加零散客户！"));
    EXPECT_EQ(m_dialogs.modalCount(), 0);
    EXPECT_EQ(uFmuCustomXF, nullptr);
    EXPECT_FALSE(DeskMember().loaded());
}

TEST_F(CheckoutCommandsTest, ACountCardMemberGoesToTheCountCardUse)
{
    // A count-card member with knje at 0 is refused before any window opens.
    const qint64 member = insertMember(QStringLiteral("王五"), QStringLiteral("计次卡"),
                                       QString(), QStringLiteral("0"));
    ASSERT_TRUE(LoadDeskMemberById(*m_module, static_cast<int>(member)));
    trigger(m_window->addxf);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("会员次数已用完，不能消费！"));

    // After knje is set to 50000 and the member reloaded, the action opens the count-card window,
    // which the handler rejects.
    m_module->ExecSql(QStringLiteral("UPDATE Custom SET knje = 50000 WHERE ID = ?"), {member});
    ASSERT_TRUE(LoadDeskMemberById(*m_module, static_cast<int>(member)));
    bool countCardWindow = false;
    m_dialogs.queueModal([&countCardWindow](QDialog *form) {
        countCardWindow = qobject_cast<TuFmhyjc *>(form) != nullptr;
        return int(QDialog::Rejected);
    });
    trigger(m_window->addxf);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    EXPECT_TRUE(countCardWindow);
}

TEST_F(CheckoutCommandsTest, F2SellsToTheWalkInCustomerAndBooksTheSale)
{
    Session.SessionStarted = true;
    const qint64 goods = InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                                   {{QStringLiteral("spmc"), QStringLiteral("矿泉水")},
                                    {QStringLiteral("dj"), MoneyValue(Money::parse(u"2.5"))},
                                    {QStringLiteral("sl"), 10}});
    m_clock.set(QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)));
    m_dialogs.queueModal([this](QDialog *form) {
        auto *checkout = qobject_cast<TuFmuCustomXF *>(form);
        EXPECT_NE(checkout, nullptr);
        if (!checkout)
            return int(QDialog::Rejected);
        checkout->show();
        // Two scans go through btnScan. Action1 then asks for payment in a nested modal window,
        // where 10 is typed as paid and bsSkinButton5 confirms.
        for (int count = 0; count < 2; ++count) {
            checkout->bsSkinEdit6->setText(QStringLiteral("矿泉水"));
            QueuedClick(checkout->btnScan);
        }
        m_dialogs.queueModal([](QDialog *paymentForm) {
            auto *payment = qobject_cast<TuFmqrfkxx *>(paymentForm);
            EXPECT_NE(payment, nullptr);
            if (!payment)
                return int(QDialog::Rejected);
            payment->show();
            payment->Edit2->setText(QStringLiteral("10"));
            QueuedClick(payment->bsSkinButton5);
            return payment->result();
        });
        QMetaObject::invokeMethod(checkout->Action1, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        EXPECT_FALSE(checkout->isVisible());
        return checkout->result();
    });
    trigger(m_window->addxf);

    EXPECT_EQ(m_dialogs.modalCount(), 2);
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("本次消费收款成功！")));
    // The bill row's fields are joined with '|' and compared as one string. 2 × 2.5 = 5 is stored
    // as 50000 and the 10 paid as 100000. The bill number and date follow the fixed clock, and
    // czy1 is the session's operator.
    EXPECT_EQ(text(QStringLiteral("SELECT czy || '|' || czy1 || '|' || xfje || '|' || xjje || '|' "
                                  "|| sdjf || '|' || fdid || '|' || xfrq FROM xfxx")),
              QStringLiteral("零散客户|收银员|50000|100000|50000|XF20261213101530|"
                             "2026-12-13 10:15:30"));
    // Stock in spxx goes from 10 to 8, while the spkc row for the goods ends at -2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {goods}), 8);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spkc WHERE spid = ?"), {QString::number(goods)}),
              -2);
    // A completed sale empties the desk, unlike the cancelled sale in the first test.
    EXPECT_FALSE(DeskMember().loaded());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tempxf")), 0);
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_after_sale.png"));
}

} // namespace
