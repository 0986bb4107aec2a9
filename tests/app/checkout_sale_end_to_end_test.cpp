/*
 * Repeats the walk-in sale of the checkout commands over a plain database fixture, building the
 * main window itself. SetUp opens the databases, publishes the module through dmSMS and installs a
 * login procedure that fills the account and operator. It attaches the customers area, and only
 * then creates and shows the window. Rights and session start are set after FormCreate. The test
 * scans two waters, pays 10 and checks the booked bill, the stock and the emptied desk.
 */
#include "app/login_seam.h"
#include "app/TFmMain.h"
#include "core/main_window_services.h"
#include "customers/customers_area.h"
#include "data/desk_member.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "sales/TuFmqrfkxx.h"
#include "sales/TuFmuCustomXF.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The trigger is queued so the action's modal checkout window runs inside processEvents, where the
// handler queued on m_dialogs answers it.
void trigger(QAction *action)
{
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

// The main window over an open account, its counter's desk empty.
class CheckoutSaleEndToEndTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        // The procedure returns true so FormCreate goes on as logged in. The lambda only fills the
        // account and operator fields.
        setLoginProcedure([](TFmMain *) {
            Session.SmsAccount = QStringLiteral("v100");
            Session.CurrentOperator = QStringLiteral("收银员");
            return true;
        });
        AttachCustomersArea();
        m_window = std::make_unique<TFmMain>();
        m_window->FormCreate();
        m_window->resize(1100, 700);
        m_window->show();
        // These are set after FormCreate, so they hold for the test whatever the window set while
        // starting.
        Session.OperatorRights.fill(true);
        Session.SessionStarted = true;
    }

    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: the window goes first, then the login procedure and
        // dmSMS are cleared before the database fixture closes.
        m_window.reset();
        setLoginProcedure(nullptr);
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    std::unique_ptr<TFmMain> m_window;
};

TEST_F(CheckoutSaleEndToEndTest, F2SellsToTheWalkInCustomerAndBooksTheSale)
{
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
        // Action1 asks for payment. The nested handler queued above types 10 as paid and confirms
        // with bsSkinButton5, after which the checkout window must be hidden.
        QMetaObject::invokeMethod(checkout->Action1, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        EXPECT_FALSE(checkout->isVisible());
        return checkout->result();
    });
    trigger(m_window->addxf);

    EXPECT_EQ(m_dialogs.modalCount(), 2);
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("本次消费收款成功！")));
    // The two waters at 2.5 are stored as 50000 and the 10 paid as 100000. The number and date
    // follow the fixed clock of 2026-12-13 10:15:30.
    EXPECT_EQ(text(QStringLiteral("SELECT czy || '|' || czy1 || '|' || xfje || '|' || xjje || '|' "
                                  "|| sdjf || '|' || fdid || '|' || xfrq FROM xfxx")),
              QStringLiteral("零散客户|收银员|50000|100000|50000|XF20261213101530|"
                             "2026-12-13 10:15:30"));
    // Stock falls from 10 to 8, and the spkc row for the goods ends at -2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {goods}), 8);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spkc WHERE spid = ?"), {QString::number(goods)}),
              -2);
    EXPECT_FALSE(DeskMember().loaded());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tempxf")), 0);
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_after_sale.png"));
}

} // namespace
