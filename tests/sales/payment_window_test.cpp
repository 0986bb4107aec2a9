/*
 * Drives the payment window TuFmqrfkxx as a cashier would. Each test fills the desk member's
 * labels and opens a fresh window on an amount due. It then clicks radio buttons and the confirm
 * button through queued input and types into the card and cash fields. Results are read from the
 * message boxes caught by m_dialogs, the dialog result and the change shown in Label6. One table
 * of cases covers acceptance and refusal; the other tests cover how each payment kind fills and
 * locks the fields, the member password prompt, closing without paying and the direct points
 * dialog.
 */
#include "data/desk_member.h"
#include "data/password_hash.h"
#include "sales/TuFmqrfkxx.h"
#include "sales/TuFmuCustomAddJf.h"
#include "sales/Tqrmm.h"
#include "sales/payment_rules.h"
#include "tests/support/home_fixture.h"
#include "tests/support/queued_input.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// One payment as the cashier makes it: the member's card kind and balance, the amount due,
// the radio button clicked (none: the opening's kind), and what is typed into the card and
// cash fields (nothing: left as the window filled it).
struct PaymentCase {
    const char *name;
    QString cardKind;
    QString balance;
    QString due;
    // Number n clicks RadioButtonn through radio(); 0 clicks nothing, so the window stays on the
    // kind it opened with.
    int radio;
    // When set, the field is cleared and typed key by key; when empty, it keeps what the window
    // filled in.
    std::optional<QString> card;
    std::optional<QString> cash;
    // Empty: accepted.
    QString refusal;
    // Expected text of Label6 after the confirm click; an empty string skips that check.
    QString change;
};

const QString StoredValue = QStringLiteral("储值卡");
const QString NoCard = QStringLiteral("无卡会员");

std::vector<PaymentCase> paymentCases()
{
    // An empty refusal marks a case the window must accept without any message.
    const QString none;
    // Change is card plus cash minus the amount due. For example, 30 from the balance and 80 cash
    // against 100 give 10, 30 and 69.99 give -0.01, and a card of 120 with no cash gives 20. The
    // refusal texts end with a space and are compared exactly.
    return {
        {"balance equal to the amount due", StoredValue, "100", "100", 0, {}, {}, none, "0"},
        {"balance one cent short", StoredValue, "99.99", "100", 0, {}, {},
         "余额不足，不能结账！ ", "0"},
        {"cash equal to the amount due", NoCard, "0", "100", 0, {}, {}, none, "0"},
        {"cash below the amount due", NoCard, "0", "100", 0, {}, "99.5",
         "实收款小于应收款，不能结账！ ", "-0.5"},
        {"combination with cash to cover", NoCard, "30", "100", 3, {}, "70", none, "0"},
        {"combination with change from cash", NoCard, "30", "100", 3, {}, "80", none, "10"},
        {"combination short of the total", NoCard, "30", "100", 3, {}, "69.99",
         "合计金额不足，不能结账！ ", "-0.01"},
        {"combination card above the balance", StoredValue, "30", "100", 3, "40", "60",
         "卡内金额不足，不能结账！ ", "0"},
        {"combination card above the amount due", StoredValue, "500", "100", 3, "120", "0",
         "储值卡付款不能大于应收金额，不能结账！ ", "20"},
        {"stored value card above the amount due", StoredValue, "500", "100", 0, "120", {},
         "储值卡付款不能大于应收金额，不能结账！ ", "20"},
        {"on account without a balance", NoCard, "", "100", 4, {}, {}, none, "0"},
        {"bank card without a balance", NoCard, "0", "100", 5, {}, {}, none, "0"},
        {"cash that is no amount", NoCard, "0", "100", 0, {}, "1.2.3",
         "金额格式不正确！ ", ""},
    };
}

void typeInto(QLineEdit *edit, const QString &text)
{
    // Cleared first so the typed text replaces what the window prefilled instead of being
    // appended; keyClicks sends real key events, so the field's own input filter applies.
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

class PaymentWindowTest : public HomeFixture {
protected:
    void TearDown() override
    {
        // The window is destroyed before the fixture's own teardown runs.
        m_window.reset();
        HomeFixture::TearDown();
    }

    TuFmqrfkxx &open(const QString &cardKind, const QString &balance, const QString &due)
    {
        // The member's labels are set before the window is built and shown, so it opens on this
        // name, card number, card kind and balance.
        DeskMember().labels.khmc = QStringLiteral("张三");
        DeskMember().labels.hykh = QStringLiteral("HY0001");
        DeskMember().labels.Label14 = cardKind;
        DeskMember().labels.knje = balance;
        // Replacing the pointer destroys any window opened earlier in the same test, so a
        // reference returned before must not be used after the next call.
        m_window = std::make_unique<TuFmqrfkxx>();
        // The due amount and a card amount of 0 are set before show. The opening test finds Edit1
        // at 100 after show, so the window fills its fields for the card kind when it is shown.
        m_window->Label5->setText(due);
        m_window->Edit1->setText(QStringLiteral("0"));
        m_window->show();
        return *m_window;
    }

    QRadioButton *radio(int number) const
    {
        // Looks the button up by object name, so 3 finds RadioButton3; a number with no such child
        // gives nullptr.
        return m_window->findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(number));
    }

    std::unique_ptr<TuFmqrfkxx> m_window;
};

TEST_F(PaymentWindowTest, OpensOnTheCardKindAndRefusesWhatDoesNotCoverTheBill)
{
    for (const PaymentCase &each : paymentCases()) {
        SCOPED_TRACE(each.name);
        // Cleared for each case so lastText and shown hold only this case's messages.
        m_dialogs.clear();
        TuFmqrfkxx &window = open(each.cardKind, each.balance, each.due);
        if (each.radio)
            QueuedClick(radio(each.radio));
        if (each.card)
            typeInto(window.Edit1, *each.card);
        if (each.cash)
            typeInto(window.Edit2, *each.cash);
        QueuedClick(window.bsSkinButton5);
        if (each.refusal.isEmpty()) {
            // Streaming the last text names the message that made an accepted case fail.
            EXPECT_TRUE(m_dialogs.shown().isEmpty()) << m_dialogs.lastText().toStdString();
            EXPECT_EQ(window.result(), int(QDialog::Accepted));
            EXPECT_FALSE(window.isVisible());
        } else {
            // A refusal keeps the window open so the cashier can correct the amounts.
            EXPECT_EQ(m_dialogs.lastText(), each.refusal);
            EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("系统提示"));
            EXPECT_TRUE(window.isVisible());
        }
        if (!each.change.isEmpty()) {
            EXPECT_EQ(window.Label6->text(), each.change);
        }
    }
}

TEST_F(PaymentWindowTest, KindsFillAndLockTheirFields)
{
    TuFmqrfkxx &window = open(StoredValue, QStringLiteral("30"), QStringLiteral("100"));
    // With a stored value card, a balance of 30 and 100 due, the window opens on RadioButton2 with
    // the card field at the full 100 and cash locked.
    EXPECT_TRUE(window.RadioButton2->isChecked());
    EXPECT_EQ(window.Label4->text(), QStringLiteral("付款方式：储值卡支付"));
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("100"));
    EXPECT_FALSE(window.Edit2->isEnabled());
    EXPECT_EQ(window.Label6->text(), QStringLiteral("0"));

    // The combination puts a balance below the amount due into the card field.
    QueuedClick(window.RadioButton3);
    EXPECT_EQ(window.Label1->text(), QStringLiteral("储值卡付款："));
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("30"));
    EXPECT_TRUE(window.Edit2->isEnabled());
    QueuedClick(window.RadioButton1);
    EXPECT_EQ(window.Label4->text(), QStringLiteral("付款方式： 现金支付"));
    EXPECT_TRUE(window.Edit1->text().isEmpty());
    EXPECT_FALSE(window.Edit1->isEnabled());
    EXPECT_EQ(window.Edit2->text(), QStringLiteral("100"));
    QueuedClick(window.RadioButton3);
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("30"));
    EXPECT_EQ(window.Edit2->text(), QStringLiteral("100"));
    // The change is 30 + 100 − 100 = 30, because the cash field keeps the 100 left there by the
    // cash kind.
    EXPECT_EQ(window.Label6->text(), QStringLiteral("30"));
    QueuedClick(window.RadioButton5);
    EXPECT_EQ(window.Label4->text(), QStringLiteral("付款方式： 银行卡支付"));
    EXPECT_EQ(window.Label1->text(), QStringLiteral(" 实收金额："));
    EXPECT_FALSE(window.Edit2->isEnabled());
    // RadioButton4 shows the same cash caption and refills the cash field with the amount due.
    QueuedClick(window.RadioButton4);
    EXPECT_EQ(window.Label4->text(), QStringLiteral("付款方式： 现金支付"));
    EXPECT_EQ(window.Edit2->text(), QStringLiteral("100"));

    // The fields take digits, "." and Backspace only.
    QueuedClick(window.RadioButton1);
    typeInto(window.Edit2, QStringLiteral("1a2-0.5"));
    // Letters and the minus sign are dropped while typing, so the field reads 120.5 and the change
    // against 100 due is 20.5.
    EXPECT_EQ(window.Edit2->text(), QStringLiteral("120.5"));
    EXPECT_EQ(window.Label6->text(), QStringLiteral("20.5"));

    window.resize(420, 330);
    // The image is saved for inspection; whether saving succeeded is not checked.
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/payment_window.png"));
}

TEST_F(PaymentWindowTest, TheMemberPasswordIsAskedAndAWrongOneKeepsTheWindowOpen)
{
    // With a password stored on the desk member, confirming opens the Tqrmm prompt before the
    // payment is taken.
    DeskMember().MemberPassword = HashPassword(QStringLiteral("8866"));
    TuFmqrfkxx &window = open(NoCard, QStringLiteral("0"), QStringLiteral("10"));
    // Queues a handler for the next modal dialog. It checks that the prompt is the one qrmm points
    // at and that it shows this member. It then either types the password and presses Return or,
    // for no password, clicks bsSkinButton2, and returns the prompt's result.
    const auto answer = [this](std::optional<QString> password) {
        m_dialogs.queueModal([password](QDialog *form) {
            auto *prompt = qobject_cast<Tqrmm *>(form);
            EXPECT_NE(prompt, nullptr);
            if (!prompt)
                return int(QDialog::Rejected);
            EXPECT_EQ(qrmm, prompt);
            EXPECT_EQ(prompt->Label6->text(), QStringLiteral("HY0001"));
            EXPECT_EQ(prompt->Label9->text(), QStringLiteral("张三"));
            prompt->show();
            if (!password) {
                QueuedClick(prompt->bsSkinButton2);
                return prompt->result();
            }
            QTest::keyClicks(prompt->bsSkinEdit1, *password);
            QTest::keyClick(prompt->bsSkinEdit1, Qt::Key_Return);
            return prompt->result();
        });
    };

    answer(QStringLiteral("1111"));
    QueuedClick(window.bsSkinButton5);
    // A wrong password gives a message and leaves the payment window open.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("会员密码错误,不能消费！"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示信息"));
    EXPECT_TRUE(window.isVisible());

    m_dialogs.clear();
    answer(std::nullopt);
    QueuedClick(window.bsSkinButton5);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_TRUE(window.isVisible());
    // Dismissing the prompt shows no message, keeps the window open and clears qrmm.
    EXPECT_EQ(qrmm, nullptr);

    answer(QStringLiteral("8866"));
    QueuedClick(window.bsSkinButton5);
    EXPECT_EQ(window.result(), int(QDialog::Accepted));
    EXPECT_FALSE(window.isVisible());
    // The count of three spans the clear above, so clear leaves the modal count as it was: one
    // prompt per confirm click.
    EXPECT_EQ(m_dialogs.modalCount(), 3);
}

TEST_F(PaymentWindowTest, CancelAndEscapeCloseWithoutPaying)
{
    TuFmqrfkxx &window = open(NoCard, QStringLiteral("0"), QStringLiteral("10"));
    QueuedClick(window.bsSkinButton6);
    EXPECT_FALSE(window.isVisible());
    // Closing through bsSkinButton6 leaves the result at anything but Accepted.
    EXPECT_NE(window.result(), int(QDialog::Accepted));
    // This destroys the first window, so only again is used below.
    TuFmqrfkxx &again = open(NoCard, QStringLiteral("0"), QStringLiteral("10"));
    QTest::keyClick(again.Edit2, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_NE(again.result(), int(QDialog::Accepted));
}

TEST_F(PaymentWindowTest, DirectPointsDialogGivesItsEntries)
{
    TuFmuCustomAddJf dialog;
    dialog.khmc->setText(QStringLiteral("张三"));
    dialog.hyjf->setText(QStringLiteral("120"));
    dialog.bsSkinDateEdit2->setDate(QDate(2026, 12, 12));
    dialog.show();
    // The test sets neither object name nor title, so both come from the dialog itself.
    EXPECT_EQ(dialog.objectName(), QStringLiteral("uFmuCustomAddJf"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("直接增加积分"));
    // The points field starts at 0; a negative entry such as -20 is accepted and still there after
    // the dialog closes.
    EXPECT_EQ(dialog.bsSkinEdit1->text(), QStringLiteral("0"));
    dialog.bsSkinEdit1->setText(QStringLiteral("-20"));
    dialog.bsSkinEdit2->setText(QStringLiteral("兑换礼品"));
    dialog.resize(360, 300);
    dialog.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/direct_points_dialog.png"));
    QueuedClick(dialog.bsSkinButton1);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.bsSkinEdit1->text(), QStringLiteral("-20"));
}
