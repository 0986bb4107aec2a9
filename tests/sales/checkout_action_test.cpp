/*
 * Opens the checkout window TuFmuCustomXF for a member loaded onto the desk by id and fills it by
 * scanning goods names. It then triggers Action1 through a queued invocation, while the payment
 * window TuFmqrfkxx is answered by a handler queued in m_dialogs. SetUp points dmSMS at the
 * fixture's module, switches on consumption SMS with a template, and counts timer starts through
 * Services. A sale can therefore be checked in the database, in the pending SMS state and on the
 * desk. The tests cover a booked sale, a sale failing on goods deleted after scanning, a checkout
 * with no goods, and a cancelled payment.
 */
#include "tests/sales/checkout_fixture.h"

#include "core/main_window_services.h"
#include "customers/desk_member_loader.h"
#include "data/desk_member.h"
#include "sales/TuFmqrfkxx.h"
#include "sales/TuFmuCustomXF.h"
#include "sales/checkout_transaction.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

void trigger(QAction *action)
{
    // The trigger is queued and then delivered by processEvents, so the action runs from the event
    // loop with the queued modal handlers already in place.
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

} // namespace

// The checkout window over an open account with a stored-value member on the desk.
class CheckoutActionTest : public CheckoutFixture {
protected:
    void SetUp() override
    {
        CheckoutFixture::SetUp();
        dmSMS = m_module.get();
        Session.SessionStarted = true;
        Services().StartTriggeredSmsTimer = [this] { ++m_timerStarts; };
        AccountSettings.ConsumptionSmsOn = true;
        AccountSettings.ConsumptionSmsTemplate = QStringLiteral("<%姓名%>消费<%消费金额%>元");
        m_member = addMember(MemberValues{});
        // Every test needs the member on the desk, so a failed load stops the test here.
        ASSERT_TRUE(LoadDeskMemberById(*m_module, int(m_member)));
    }

    void TearDown() override
    {
        // The global checkout pointer is cleared before the window it points to is destroyed.
        uFmuCustomXF = nullptr;
        m_checkout.reset();
        dmSMS = nullptr;
        CheckoutFixture::TearDown();
    }

    TuFmuCustomXF &open()
    {
        m_checkout = std::make_unique<TuFmuCustomXF>();
        uFmuCustomXF = m_checkout.get();
        // FormCreate runs first; the desk labels, bill number, date and remark are filled in after
        // it, so the window starts from the values set here.
        m_checkout->FormCreate();
        m_checkout->khmc->setText(DeskMember().labels.khmc);
        m_checkout->Label14->setText(DeskMember().labels.Label14);
        m_checkout->LabDhao->setText(QStringLiteral("XF20261212093000"));
        m_checkout->bsSkinDateEdit2->setDate(QDate(2026, 12, 11));
        m_checkout->bsSkinEdit2->setText(QStringLiteral("备注"));
        m_checkout->resize(1000, 640);
        m_checkout->show();
        return *m_checkout;
    }

    void scan(const QString &text)
    {
        m_checkout->bsSkinEdit6->setText(text);
        QueuedClick(m_checkout->btnScan);
    }

    // The payment window's part: the kind's radio button (none: as it opened), then "确认".
    void payWith(QRadioButton *TuFmqrfkxx::*radio = nullptr, const QString &cash = QString())
    {
        // The handler records what the payment window shows as due before any choice is made, then
        // confirms with bsSkinButton5.
        m_dialogs.queueModal([this, radio, cash](QDialog *form) {
            auto *payment = qobject_cast<TuFmqrfkxx *>(form);
            EXPECT_NE(payment, nullptr);
            if (!payment)
                return int(QDialog::Rejected);
            payment->show();
            m_paymentDue = payment->Label5->text();
            // radio is a pointer to member, so payment->*radio picks the same button on whichever
            // payment window opens.
            if (radio)
                QueuedClick(payment->*radio);
            if (!cash.isEmpty())
                payment->Edit2->setText(cash);
            payment->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/payment_window.png"));
            QueuedClick(payment->bsSkinButton5);
            return payment->result();
        });
    }

    std::unique_ptr<TuFmuCustomXF> m_checkout;
    qint64 m_member = 0;
    int m_timerStarts = 0;
    QString m_paymentDue;
};

TEST_F(CheckoutActionTest, ConfirmingThePaymentBooksTheSaleAndClosesTheWindow)
{
    TuFmuCustomXF &checkout = open();
    EXPECT_TRUE(checkout.Action1->isEnabled());
    scan(QStringLiteral("可乐"));
    scan(QStringLiteral("可乐"));
    scan(QStringLiteral("面包"));
    payWith();
    trigger(checkout.Action1);

    // Two colas and one bread make 10.5 due. Scanning the cola twice yields one line, so xfsp
    // holds 2 rows, and the card falls from 100 to 89.5.
    EXPECT_EQ(m_paymentDue, QStringLiteral("10.5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM xfxx WHERE fdid = 'XF20261212093000'")),
              1);
    EXPECT_EQ(text(QStringLiteral("SELECT jetype FROM xfxx")), QStringLiteral("储值卡支付"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM xfsp")), 2);
    EXPECT_EQ(money(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {m_member}),
              Money::parse(u"89.5"));
    EXPECT_EQ(m_dialogs.lastText(), CheckoutSucceededText);
    EXPECT_EQ(MainWindowState.PendingSmsPhone, QStringLiteral("13912345678"));
    // The template's two placeholders are filled with the member's name and the amount paid.
    EXPECT_EQ(MainWindowState.PendingSmsText, QStringLiteral("张小明消费10.5元"));
    EXPECT_EQ(m_timerStarts, 1);
    // After a booked sale the desk member is unloaded, the window hides and tempxf is emptied.
    EXPECT_FALSE(DeskMember().loaded());
    EXPECT_FALSE(checkout.isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tempxf")), 0);
}

TEST_F(CheckoutActionTest, AFailedSaleKeepsTheWindowItsLinesAndTheDesk)
{
    TuFmuCustomXF &checkout = open();
    scan(QStringLiteral("可乐"));
    scan(QStringLiteral("面包"));
    // The bread is deleted at another counter meanwhile.
    RunStatement(m_module->connClient.database(), QStringLiteral("DELETE FROM spxx WHERE ID = ?"),
                 {m_bread});
    const DeskMemberLabels desk = DeskMember().labels;
    const QString before = snapshot();
    payWith();
    trigger(checkout.Action1);

    EXPECT_EQ(m_dialogs.lastText(), CheckoutStockFailedText);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(checkout.isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tempxf")), 2);
    EXPECT_EQ(DeskMember().labels.knje, desk.knje);
    EXPECT_EQ(DeskMember().labels.khmc, desk.khmc);
    EXPECT_EQ(m_timerStarts, 0);
    checkout.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/checkout_after_failure.png"));
}

TEST_F(CheckoutActionTest, NothingIsAskedOrWrittenWithoutGoodsOrWhenThePaymentIsCancelled)
{
    TuFmuCustomXF &checkout = open();
    trigger(checkout.Action1);
    // With no goods scanned, a message is shown and no payment window is opened.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您还没选择商品无法收款，请选择商品！"));
    EXPECT_EQ(m_dialogs.modalCount(), 0);

    scan(QStringLiteral("可乐"));
    const QString before = snapshot();
    // Rejecting the payment window writes nothing and leaves the checkout open with its line.
    m_dialogs.queueModal([](QDialog *) { return int(QDialog::Rejected); });
    trigger(checkout.Action1);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(checkout.isVisible());
}
