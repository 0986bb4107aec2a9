/*
 * Drives a bill return from the main window down to the stored rows. The fixture adds an operator
 * with a hashed password, a member with card balance and points, goods in stock and a card bill of
 * two pieces. It then logs in and starts the window. The test first shows that the return is
 * refused without the receipt printing right, with no dialog opened. It then answers the return
 * form by typing the password and confirming, and checks that the card, stock, bill kind and card
 * log rows changed.
 */
#include "app/login_seam.h"
#include "app/TFmMain.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/TDataModule1.h"
#include "sales/bill_return.h"
#include "sales/bill_return_opener.h"
#include "sales/TFdjth.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"
#include "tests/support/quick_password_hash.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The main window, logged in as "收银员" with a password, over a card bill of two pieces.
class BillReturnEndToEndTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The data module is built over the fixture's module and published through DataModule1, so
        // code reached from the window can find it. TearDown clears that pointer again.
        m_records = std::make_unique<TDataModule1>(nullptr, m_module.get());
        DataModule1 = m_records.get();
        QSqlDatabase database = m_module->connClient.database();
        // The password is stored as QuickPasswordHash of pw1, the text the test later types into
        // the return form.
        InsertRow(database, QStringLiteral("czyb"),
                  {{QStringLiteral("czyname"), QStringLiteral("收银员")},
                   {QStringLiteral("czymm"), QuickPasswordHash(QStringLiteral("pw1"))}});
        // Money columns go through MoneyValue. With knje at 10 and the bill's 8 returned, the card
        // later reads 180000, and hyje and hyjf start at 8 so they can drop to 0.
        m_member = InsertRow(database, QStringLiteral("Custom"),
                             {{QStringLiteral("khmc"), QStringLiteral("张三")},
                              {QStringLiteral("hykh"), QStringLiteral("C001")},
                              {QStringLiteral("knje"), MoneyValue(Money::fromWhole(10))},
                              {QStringLiteral("hyje"), MoneyValue(Money::fromWhole(8))},
                              {QStringLiteral("hyjf"), 8}});
        m_goods = InsertRow(database, QStringLiteral("spxx"),
                            {{QStringLiteral("spmc"), QStringLiteral("可乐")},
                             {QStringLiteral("sl"), 5}});
        InsertRow(database, QStringLiteral("xfxx"),
                  {{QStringLiteral("fdid"), QStringLiteral("XF1")},
                   {QStringLiteral("hykh"), QString::number(m_member)},
                   {QStringLiteral("czy"), QStringLiteral("张三")},
                   {QStringLiteral("xffs"), QStringLiteral("商品消费")},
                   {QStringLiteral("jetype"), QStringLiteral("储值卡支付")},
                   {QStringLiteral("xfje"), MoneyValue(Money::fromWhole(8))},
                   {QStringLiteral("fkfs"), MoneyValue(Money::fromWhole(8))},
                   {QStringLiteral("isqk"), YesNoValue(false)}});
        InsertRow(database, QStringLiteral("xfsp"),
                  {{QStringLiteral("xfid"), QStringLiteral("XF1")},
                   {QStringLiteral("spid"), QString::number(m_goods)},
                   {QStringLiteral("spmc"), QStringLiteral("可乐")},
                   {QStringLiteral("dj"), MoneyValue(Money::fromWhole(4))},
                   {QStringLiteral("sl"), MoneyValue(Money::fromWhole(2))},
                   {QStringLiteral("hjje"), MoneyValue(Money::fromWhole(8))}});
        // The lambda fills the session fields before StartMainWindow, so the window opens with
        // this operator logged in.
        LogInToTestAccount([] {
            Session.CurrentOperator = QStringLiteral("收银员");
            Session.LoginOperatorName = QStringLiteral("收银员");
            Session.SmsPassword = QStringLiteral("secret");
        });
        m_window = StartMainWindow();
    }
    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: the window is destroyed before DataModule1 is cleared
        // and the records are freed.
        m_window.reset();
        DataModule1 = nullptr;
        m_records.reset();
        MainWindowFixture::TearDown();
    }

    std::unique_ptr<TDataModule1> m_records;
    qint64 m_member = 0;
    qint64 m_goods = 0;
};

} // namespace

TEST_F(BillReturnEndToEndTest, TheOperatorsPasswordReturnsTheBillOntoTheCard)
{
    // Pending events are run before the session is checked as started.
    QCoreApplication::processEvents();
    ASSERT_TRUE(Session.SessionStarted);
    Session.OperatorRights[std::size_t(Right::ReceiptPrinting)] = false;
    m_dialogs.clear();
    // The count is taken before the refused call, so the check below can prove that no modal
    // dialog was opened.
    const int modals = m_dialogs.modalCount();
    EXPECT_FALSE(OpenBillReturn(m_window.get(), QStringLiteral("XF1")));
    EXPECT_EQ(m_dialogs.texts(), QStringList{BillReturnRefusal});
    EXPECT_EQ(m_dialogs.modalCount(), modals);

    Session.OperatorRights[std::size_t(Right::ReceiptPrinting)] = true;
    // This handler receives the return form when it opens modally. P, W and 1 are posted as key
    // presses whose text is lowercased, which enters pw1 and matches the stored hash. The queued
    // click then confirms.
    m_dialogs.queueModal([](QDialog *dialog) {
        auto *form = qobject_cast<TFdjth *>(dialog);
        EXPECT_TRUE(form);
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        form->Edit1->setFocus();
        for (const char key : {'P', 'W', '1'})
            QCoreApplication::postEvent(
                form->Edit1, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier,
                                           QString(QChar(key).toLower())));
        QueuedClick(form->bsSkinButton1);
        return form->result();
    });
    EXPECT_TRUE(OpenBillReturn(m_window.get(), QStringLiteral("XF1")));
    EXPECT_EQ(m_dialogs.lastText(), BillReturnSucceededText);
    // The three card columns are joined with '/' and checked at once: knje is 10 + 8 = 18, stored
    // as 180000, and hyje and hyjf are back to 0.
    EXPECT_EQ(text(QStringLiteral("SELECT knje || '/' || hyje || '/' || hyjf FROM Custom WHERE "
                                  "ID = ?"),
                   {m_member}),
              QStringLiteral("180000/0/0"));
    // The stock of the goods rises from 5 by the 2 pieces returned.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {m_goods}), 7);
    EXPECT_EQ(text(QStringLiteral("SELECT jetype FROM xfxx")), BillReturnedKind);
    // One card log row is expected, with its kind and the member's card number C001 joined by '/'.
    EXPECT_EQ(text(QStringLiteral("SELECT czlx || '/' || hykh FROM hycz")),
              QStringLiteral("退单-退款到储值卡/C001"));
}
