/*
 * Drives the bill-return window TFdjth through OpenBillReturn and answers it with a handler queued
 * in m_dialogs. The bills come from the real checkout or from count-card use. The tests then read
 * the database back to check what the return wrote. SetUp points the global module pointers at the
 * fixture, grants every right, registers an operator with a password hash and fixes the clock;
 * TearDown clears those globals in reverse order. returnBill records what the window shows in
 * m_lastForm before running a Drive, so tests check both what was offered and what was written.
 * everything captures every table a return may touch, so refused or failing returns can be shown
 * to leave nothing behind.
 */
#include "core/account_state.h"
#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "data/TDataModule1.h"
#include "sales/bill_return.h"
#include "sales/bill_return_opener.h"
#include "sales/checkout_transaction.h"
#include "sales/count_card_use.h"
#include "sales/TFdjth.h"
#include "tests/sales/checkout_fixture.h"
#include "tests/support/queued_input.h"
#include "tests/support/quick_password_hash.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <functional>
#include <memory>

namespace {

const QString Password = QStringLiteral("mima88");
const QString Reason = QStringLiteral("顾客不要了");

// Text typed key by key through the event loop.
void type(QWidget *box, const QString &text)
{
    box->setFocus();
    for (const QChar character : text) {
        // Only ASCII characters get a key code, upper-cased as Qt letter keys are. Other
        // characters, such as the Chinese reason, are posted with key 0 and carry only their text.
        const int key = character.unicode() < 128 ? character.toUpper().unicode() : 0;
        QCoreApplication::postEvent(
            box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(character)));
    }
    // Posted events are delivered here, so the text is in the box by the time type returns.
    QCoreApplication::processEvents();
}

} // namespace

// An open account with goods, a member, the operator "店长" with a password, and bills made
// by the real checkout to return.
class BillReturnTest : public CheckoutFixture {
protected:
    void SetUp() override
    {
        CheckoutFixture::SetUp();
        // Code under test reaches the module and the records through the globals dmSMS and
        // DataModule1. They are pointed at the fixture's objects before any window opens and are
        // cleared in TearDown before those objects are destroyed.
        dmSMS = m_module.get();
        m_records = std::make_unique<TDataModule1>(nullptr, m_module.get());
        DataModule1 = m_records.get();
        Session.SessionStarted = true;
        // Every right starts granted; a test that needs a refusal clears one right itself, as the
        // last test does.
        Session.OperatorRights.fill(true);
        Session.LoginOperatorName = QStringLiteral("店长");
        // The right check shows the refusal text in a notice box and returns false, so a refused
        // opening leaves that text in m_dialogs for the test to compare.
        Services().CheckRight = [](Right right, const QString &refusal) {
            if (HasRight(right))
                return true;
            vcl::MessageBox(refusal, vcl::CaptionNotice);
            return false;
        };
        // A divisor of 1 makes the points follow the paid amount: the 99.9 bill further down earns
        // 99.
        Account.PointsDivisor = 1;
        MainWindowState.NoPointsSystem = false;
        // The stored password is the hash of Password, so confirmWith(Password) passes the
        // window's check and any other text gets BillReturnWrongPasswordText.
        InsertRow(m_module->connClient.database(), QStringLiteral("czyb"),
                  {{QStringLiteral("czyname"), QStringLiteral("店长")},
                   {QStringLiteral("czymm"), QuickPasswordHash(Password)}});
        // The fixed clock makes the return number the window proposes the same in every test,
        // which is why the TD number is a constant in the checks.
        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    }
    void TearDown() override
    {
        // Services and the points flag are global, so they are reset here; otherwise the next test
        // would inherit this right check and any NoPointsSystem a test set.
        ResetMainWindowServices();
        MainWindowState.NoPointsSystem = false;
        DataModule1 = nullptr;
        m_records.reset();
        dmSMS = nullptr;
        CheckoutFixture::TearDown();
    }

    // The sale committed by the checkout; its bill number.
    QString sell(CheckoutSale sale)
    {
        const CheckoutOutcome outcome = RunCheckout(*m_module, sale);
        // A sale that fails to commit marks the test failed but still hands back its number, so
        // later steps run and fail on their own checks.
        EXPECT_TRUE(outcome.committed()) << outcome.detail.toStdString();
        return sale.billNumber;
    }

    // What the window does once shown: the password typed, then "确认".
    using Drive = std::function<void(TFdjth &)>;
    static Drive confirmWith(const QString &password)
    {
        return [password](TFdjth &form) {
            // The reason and the password are typed before the confirm button is clicked, so the
            // window reads both when it handles 确认.
            type(form.edtCRemark, Reason);
            type(form.Edit1, password);
            QueuedClick(form.bsSkinButton1);
        };
    }

    // "消单退款" on the bill; the window driven by `drive` when it opens. Whether it was
    // returned.
    bool returnBill(const QString &number, const Drive &drive = confirmWith(Password),
                    const char *picture = nullptr)
    {
        // Dialog texts and the opened flag are cleared first, so each call's checks see only what
        // this return showed.
        m_dialogs.clear();
        m_opened = false;
        m_dialogs.queueModal([&](QDialog *dialog) {
            auto *form = qobject_cast<TFdjth *>(dialog);
            EXPECT_TRUE(form);
            // A window of any other type is rejected at once, and m_opened stays false.
            if (!form)
                return int(QDialog::Rejected);
            m_opened = true;
            form->show();
            if (picture) {
                EXPECT_TRUE(form->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/") +
                                              QLatin1String(picture)));
            }
            // The window is inspected after it is shown and before it is driven, so m_lastForm
            // holds what it offered, not what the drive typed.
            m_lastForm = inspect(*form);
            drive(*form);
            // The window's own result after the drive is what the queued handler hands back for
            // the modal call.
            return form->result();
        });
        // A refusal before any window opens also gives false, and then m_opened stays false; the
        // tests use this to tell the two cases apart.
        return OpenBillReturn(nullptr, number);
    }

    // What the window showed.
    struct Shown {
        QStringList ways;
        QString refund;
        QString received;
        QString returnNumber;
        QString returner;
        int lines = 0;
    };
    static Shown inspect(TFdjth &form)
    {
        Shown shown;
        for (int index = 0; index < form.bsSkinComboBox1->count(); ++index)
            shown.ways << form.bsSkinComboBox1->itemText(index);
        shown.refund = form.CurrencyEdit1->text();
        shown.received = form.Label1->text();
        shown.returnNumber = form.bsSkinEdit1->text();
        shown.returner = form.bsSkinEdit2->text();
        // A grid without a model counts as -1 lines, so a missing model is told apart from an
        // empty one.
        shown.lines = form.bsSkinDBGrid1->model() ? form.bsSkinDBGrid1->model()->rowCount() : -1;
        return shown;
    }

    // Everything a return may write, as one text.
    QString everything()
    {
        // Parts are joined with | and the xfxx rows are folded by group_concat. The COALESCE calls
        // stop a NULL column from blanking that row's whole text, since || with NULL gives NULL.
        return snapshot() + u'|' +
               text(QStringLiteral("SELECT COUNT(*) FROM spjh")) + u'|' +
               text(QStringLiteral("SELECT COUNT(*) FROM spjhxx")) + u'|' +
               text(QStringLiteral("SELECT group_concat(fdid || ':' || COALESCE(jetype, '') || ':' "
                                   "|| COALESCE(xfje, '') || ':' || COALESCE(isqk, '') || ':' || "
                                   "COALESCE(bz, '')) FROM xfxx"));
    }

    QString memberFigures(qint64 id)
    {
        // The result reads knje/hyje/hyjf in stored units; the cases below expect
        // 1000000/5000000/100 for a member left as it was.
        return text(QStringLiteral("SELECT knje || '/' || hyje || '/' || hyjf FROM Custom "
                                   "WHERE ID = ?"),
                    {id});
    }

    qint64 stock(qint64 goods)
    {
        return scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {goods});
    }

    std::unique_ptr<TDataModule1> m_records;
    bool m_opened = false;
    Shown m_lastForm;
};

TEST_F(BillReturnTest, EachBillGivesItsRefundBackTheWayItWasPaid)
{
    // One case per payment kind. The ledger text divides czje and oldje by 10000, and figures stay
    // in stored units.
    struct Case {
        const char *name;
        PaymentKind kind;
        QStringList ways;
        const char *refund;
        // Balance / total / points after the return.
        const char *figures;
        // The card-ledger row of the return ("" for none).
        const char *ledger;
        int pointsRows;
        // The document's amount.
        const char *document;
    };
    // Stored-value example: a bill of 6 paid from the card gets 6 back, giving the ledger row
    // 退单-退款到储值卡:6:100 with old amount 100. On-account refunds 0, writes no ledger row and has a
    // document of 0. The count card gives back 2 uses and writes no points row.
    const QList<Case> cases{
        {"现金", PaymentKind::Cash, {RefundInCash}, "6", "1000000/5000000/100", "", 1, "-6"},
        {"储值卡", PaymentKind::StoredValue, {RefundToCard, RefundInCash}, "6",
         "1000000/5000000/100", "退单-退款到储值卡:6:100", 1, "-6"},
        {"挂账", PaymentKind::OnAccount, {RefundInCash}, "0", "1000000/5000000/100", "", 1, "0"},
        {"计次卡", PaymentKind::Cash, {RefundUsesToCard}, "2", "100000/500000/100",
         "退单-次数到卡内:2:10", 0, "-2"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        MemberValues values;
        values.name = QString::fromUtf8(each.name) + QStringLiteral("会员");
        QString number;
        qint64 member = 0;
        // A count card's bill comes from RunCountCardUse, not from checkout, so its number is read
        // back from xfxx by hykh holding the member id.
        if (each.ways == QStringList{RefundUsesToCard}) {
            values.cardKind = QStringLiteral("计次卡");
            values.balance = Money::fromWhole(10);
            values.total = Money::fromWhole(50);
            member = addMember(values);
            CountCardUseRequest use;
            use.memberId = member;
            use.cardNumber = values.card;
            use.memberName = values.name;
            use.uses = Money::fromWhole(2);
            ASSERT_TRUE(RunCountCardUse(*m_module, use).committed());
            number = text(QStringLiteral("SELECT fdid FROM xfxx WHERE hykh = ?"),
                          {QString::number(member)});
        } else {
            CheckoutSale bill = sale(values);
            member = bill.member.hyid.toLongLong();
            bill.billNumber = QStringLiteral("XF-") + QString::fromUtf8(each.name);
            // The bill total is 6 in every case. The second amount is 6 only for stored value and
            // the third only for cash, so the on-account bill pays neither.
            pay(bill, each.kind, QStringLiteral("6"),
                each.kind == PaymentKind::StoredValue ? QStringLiteral("6") : QStringLiteral("0"),
                each.kind == PaymentKind::Cash ? QStringLiteral("6") : QStringLiteral("0"));
            number = sell(bill);
        }
        const qint64 ledgerBefore = scalar(QStringLiteral("SELECT COUNT(*) FROM hycz"));
        const qint64 stockBefore = stock(m_cola);

        ASSERT_TRUE(returnBill(number));
        EXPECT_EQ(m_dialogs.texts(), QStringList{BillReturnSucceededText});
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示信息"));
        EXPECT_EQ(m_lastForm.ways, each.ways);
        EXPECT_EQ(m_lastForm.refund, QString::fromLatin1(each.refund));
        EXPECT_EQ(m_lastForm.returnNumber, QStringLiteral("TD20261212093000"));
        EXPECT_EQ(m_lastForm.returner, QStringLiteral("店长"));
        EXPECT_EQ(memberFigures(member), QString::fromLatin1(each.figures));
        const QString ledger =
            text(QStringLiteral("SELECT group_concat(czlx || ':' || (czje / 10000) || ':' || "
                                "(oldje / 10000)) FROM hycz WHERE czlx LIKE '退单-%' AND hyid = ?"),
                 {QString::number(member)});
        // group_concat over no matching rows gives the <null> text expected when a case writes no
        // ledger row.
        EXPECT_EQ(ledger, *each.ledger ? QString::fromUtf8(each.ledger) : QStringLiteral("<null>"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")) - ledgerBefore,
                  *each.ledger ? 1 : 0);
        // The points row of a return is matched by its fdid holding the member id, not the bill
        // number.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hyjf WHERE jftype = '消单退款' "
                                        "AND fdid = ?"),
                         {QString::number(member)}),
                  each.pointsRows);
        // The bill: returned, its figures zero, the debt cancelled, the way and reason noted.
        EXPECT_EQ(text(QStringLiteral("SELECT jetype || '/' || xfje || xjje || fkfs || dzhje || "
                                      "sdjf || '/' || isqk FROM xfxx WHERE fdid = ?"),
                       {number}),
                  QStringLiteral("消单退款/00000/0"));
        // The note must begin with the refund way, a dash, CRLF, the typed reason and another
        // CRLF; anything after that is not checked.
        EXPECT_TRUE(text(QStringLiteral("SELECT bz FROM xfxx WHERE fdid = ?"), {number})
                        .startsWith(each.ways.first() + QStringLiteral("-\r\n") + Reason +
                                    QStringLiteral("\r\n")));
        // The document is found by gys holding the member's name. Its heje divided by 10000 is the
        // negative refund, or 0 for on-account.
        EXPECT_EQ(text(QStringLiteral("SELECT heje / 10000 FROM spjh WHERE gys = ?"),
                       {values.name}),
                  QString::fromLatin1(each.document));
        // Count-card returns move no stock; every other bill puts 2 of m_cola back.
        const qint64 restocked = each.ways == QStringList{RefundUsesToCard} ? 0 : 2;
        EXPECT_EQ(stock(m_cola) - stockBefore, restocked);
    }
}

TEST_F(BillReturnTest, AReturnRestocksEveryLineAndBooksItsDocument)
{
    // 25 lines worth 99.9 in all, credited to two employees; a second bill keeps its own.
    CheckoutSale bill = sale();
    const qint64 member = bill.member.hyid.toLongLong();
    // The fixture's default lines are dropped, so the bill holds only the 25 lines built here.
    bill.lines.clear();
    std::vector<qint64> goods;
    for (int index = 0; index < 25; ++index) {
        goods.push_back(addGoods(QStringLiteral("商品%1").arg(index), Money::fromWhole(4), 30));
        // Twenty-four lines of 4 and a last line of 3.9 total 99.9. Quantities cycle 1, 2, 3
        // through index % 3.
        const Money total = index == 24 ? Money::parse(u"3.9") : Money::fromWhole(4);
        SaleLine line = CheckoutFixture::line(goods.back(), QStringLiteral("商品%1").arg(index),
                                             total, 1 + index % 3, total);
        line.bz = QStringLiteral("行%1").arg(index);
        bill.lines.push_back(line);
    }
    pay(bill, PaymentKind::Cash, QStringLiteral("99.9"), QStringLiteral("0"),
        QStringLiteral("99.9"));
    bill.employees = {{QStringLiteral("1"), QStringLiteral("小王"), QStringLiteral("0.1"), {}},
                      {QStringLiteral("2"), QStringLiteral("小李"), QStringLiteral("0.1"), {}}};
    const QString number = sell(bill);
    // A second bill credited to one of the same employees shows that the return deletes only its
    // own bill's xsygj rows.
    CheckoutSale other = sale();
    other.billNumber = QStringLiteral("XF-OTHER");
    other.employees = {{QStringLiteral("1"), QStringLiteral("小王"), QStringLiteral("0.1"), {}}};
    sell(other);
    // The figures are captured after both sales, so the inequality below proves the return itself
    // changed them.
    const QString figures = memberFigures(member);

    ASSERT_TRUE(returnBill(number, confirmWith(Password), "bill_return.png"));
    EXPECT_EQ(m_lastForm.lines, 25);
    EXPECT_EQ(m_lastForm.received, QStringLiteral("99.9"));
    // 99.9 earned 99 points; they go, with their row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT hyjf FROM Custom WHERE ID = ?"), {member}),
              100 + 99 - 99);
    EXPECT_EQ(text(QStringLiteral("SELECT sjjf || '/' || bz FROM hyjf WHERE jftype = '消单退款'")),
              QStringLiteral("-99/") + number);
    EXPECT_NE(memberFigures(member), figures);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM xsygj WHERE DH = ?"), {number}), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM xsygj WHERE DH = 'XF-OTHER'")), 1);

    const QString document = QStringLiteral("TD20261212093000");
    // quantity sums the sold amounts for the header's sl. Indices 0 to 23 make 8 cycles of 1+2+3,
    // which is 48, and index 24 adds 1, so the total is 49.
    qint64 quantity = 0;
    for (int index = 0; index < 25; ++index) {
        SCOPED_TRACE(index);
        const qint64 sold = 1 + index % 3;
        quantity += sold;
        // Each goods was added with 30 in stock, so after the sale and the full return it is back
        // at 30.
        EXPECT_EQ(stock(goods[std::size_t(index)]), 30);
        // Each restock row carries the sold quantity, the document number followed by the line's
        // own note, the operator, and the return date at midnight.
        EXPECT_EQ(text(QStringLiteral("SELECT sl || '/' || bz || '/' || czy || '/' || sptime FROM "
                                      "spkc WHERE sptype = '客户退货' AND spid = ?"),
                       {QString::number(goods[std::size_t(index)])}),
                  QStringLiteral("%1/%2行%3/店长/2026-12-12 00:00:00").arg(sold).arg(document).arg(index));
        EXPECT_EQ(text(QStringLiteral("SELECT sl || '/' || djbh || '/' || bz FROM spjhxx WHERE "
                                      "spid = ?"),
                       {QString::number(goods[std::size_t(index)])}),
                  QStringLiteral("%1/%2/行%3").arg(sold).arg(document).arg(index));
    }
    // heje -999000 is -99.9 in stored units of 10000. gys holds the member's name and shr the
    // operator, and bz joins the reason with the refund way.
    EXPECT_EQ(text(QStringLiteral("SELECT ztype || '/' || sl || '/' || czy || '/' || bz || '/' || "
                                  "jhdh || '/' || gys || '/' || shr || '/' || heje FROM spjh")),
              QStringLiteral("客户退货/%1/店长/%2 退款方式：现金退款/%3/张小明/店长/-999000")
                  .arg(quantity)
                  .arg(Reason, document));
}

TEST_F(BillReturnTest, WithoutPointsNoneAreTakenAndDeletedGoodsStayOutOfStock)
{
    CheckoutSale bill = sale();
    const qint64 member = bill.member.hyid.toLongLong();
    bill.lines.push_back(line(m_bread, QStringLiteral("面包"), Money::parse(u"4.5"), 1,
                              Money::parse(u"4.5")));
    pay(bill, PaymentKind::Cash, QStringLiteral("10.5"), QStringLiteral("0"),
        QStringLiteral("10.5"));
    const QString number = sell(bill);
    // Deleting the bread after the sale is what makes the return skip its stock while still
    // listing the line.
    RunStatement(m_module->connClient.database(), QStringLiteral("DELETE FROM spxx WHERE ID = ?"),
                 {m_bread});
    // The points system is switched off only after the sale, so the sale's points exist and the
    // return must leave them in place.
    MainWindowState.NoPointsSystem = true;
    const qint64 points = scalar(QStringLiteral("SELECT hyjf FROM Custom WHERE ID = ?"), {member});

    ASSERT_TRUE(returnBill(number));
    EXPECT_EQ(m_dialogs.texts(),
              (QStringList{BillReturnSucceededText,
                           QStringLiteral("以下商品已被删除，未退回库存：面包")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT hyjf FROM Custom WHERE ID = ?"), {member}), points);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hyjf WHERE jftype = '消单退款'")), 0);
    // Cola stock is back at 50 and the bread gets no spkc row, yet both are document lines, and
    // the header's sl of 3 counts both.
    EXPECT_EQ(stock(m_cola), 50);
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(spmc) FROM spkc WHERE sptype = '客户退货'")),
              QStringLiteral("可乐"));
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(spmc) FROM spjhxx")),
              QStringLiteral("可乐,面包"));
    EXPECT_EQ(text(QStringLiteral("SELECT sl FROM spjh")), QStringLiteral("3"));
}

TEST_F(BillReturnTest, RefusalsAndFailuresChangeNothing)
{
    CheckoutSale bill = sale();
    bill.lines.push_back(line(m_bread, QStringLiteral("面包"), Money::parse(u"4.5"), 1,
                              Money::parse(u"4.5")));
    pay(bill, PaymentKind::Cash, QStringLiteral("10.5"), QStringLiteral("0"),
        QStringLiteral("10.5"));
    const QString number = sell(bill);
    // The drive first commits a cash return of the same bill while the window is still open, then
    // confirms. The window's own re-read must therefore find the bill already returned.
    const auto returnAgain = [](TFdjth &form) {
        // Another return of the same bill commits while this window is open.
        BillReturnRequest request;
        // The bill number is read from the window's khmc field.
        request.billNumber = form.khmc->text();
        request.refundWay = RefundInCash;
        request.returnNumber = QStringLiteral("TD-OTHER");
        request.returnDate = QDate(2026, 12, 12);
        ASSERT_EQ(RunBillReturn(*dmSMS, *DataModule1, request).result,
                  BillReturnResult::Committed);
        confirmWith(Password)(form);
    };
    // The last line's writes fail on its goods.
    const QString lastLine = QString::number(m_bread);
    struct Case {
        const char *name;
        // A trigger that makes one write fail, or nothing.
        QString failure;
        Drive drive;
        QString message;
    };
    const QList<Case> cases{
        {"密码错误", {}, confirmWith(QStringLiteral("mima")), BillReturnWrongPasswordText},
        {"末行单据行失败",
         QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON spjhxx WHEN NEW.spid = '%1' "
                        "BEGIN SELECT RAISE(ABORT, 'x'); END")
             .arg(lastLine),
         confirmWith(Password), BillReturnAppendFailedText},
        {"末行库存变动失败",
         QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON spkc WHEN NEW.spid = '%1' "
                        "AND NEW.sptype = '客户退货' BEGIN SELECT RAISE(ABORT, 'x'); END")
             .arg(lastLine),
         confirmWith(Password), BillReturnFailedText},
        {"单据头失败",
         QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON spjh BEGIN SELECT RAISE(ABORT, "
                        "'x'); END"),
         confirmWith(Password), BillReturnAppendFailedText},
    };
    // Each case installs its trigger, takes a snapshot, attempts the return and drops the trigger
    // again, so the next case runs without it.
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        if (!each.failure.isEmpty())
            RunStatement(m_module->connClient.database(), each.failure);
        const QString before = everything();
        // In every case the window opens, the return fails, exactly one message is shown and every
        // table is as it was.
        EXPECT_FALSE(returnBill(number, each.drive));
        EXPECT_TRUE(m_opened);
        EXPECT_EQ(m_dialogs.texts(), QStringList{each.message});
        EXPECT_EQ(everything(), before);
        if (!each.failure.isEmpty())
            RunStatement(m_module->connClient.database(), QStringLiteral("DROP TRIGGER fail"));
    }

    // Returned meanwhile: the window's own re-read refuses; the list's command refuses after.
    EXPECT_FALSE(returnBill(number, returnAgain));
    EXPECT_EQ(m_dialogs.texts(), QStringList{BillAlreadyReturnedText});
    // This snapshot already includes the inner return committed by returnAgain, so the next
    // attempt must change nothing further.
    const QString returned = everything();
    // This time the bill is refused before any window opens.
    EXPECT_FALSE(returnBill(number));
    EXPECT_FALSE(m_opened);
    EXPECT_EQ(m_dialogs.texts(), QStringList{BillAlreadyReturnedText});
    EXPECT_EQ(everything(), returned);

    // Without right 38 nothing opens.
    Session.OperatorRights[static_cast<int>(Right::ReceiptPrinting)] = false;
    // A fresh bill, XF-2, is sold, so the refusal can only come from the missing right and not
    // from the bill already being returned.
    EXPECT_FALSE(returnBill(sell([this] {
        CheckoutSale another = sale();
        another.billNumber = QStringLiteral("XF-2");
        return another;
    }())));
    EXPECT_FALSE(m_opened);
    EXPECT_EQ(m_dialogs.texts(), QStringList{BillReturnRefusal});
}
