/*
 * Exercises RunCheckout together with the steps the checkout action runs after it. checkout()
 * always calls ReportCheckoutEnd, and calls FinishCommittedCheckout only when the sale committed.
 * SetUp marks the session as started and replaces two services with recorders: one counts SMS
 * timer starts, the other captures toasts along with the desk member's level label. Each test
 * reshapes a fixture sale or the account settings, then compares stored rows, outcome fields,
 * dialogs and recorded side effects. Looping tests give each case its own bill number, because
 * bills pile up in the one database.
 */
#include "tests/sales/checkout_fixture.h"

#include "core/account_state.h"
#include "core/main_window_services.h"
#include "core/Tzprint.h"
#include "customers/desk_member_loader.h"
#include "data/desk_member.h"
#include "sales/checkout_after_commit.h"
#include "sales/checkout_transaction.h"

namespace {

// One payment kind with its card and cash parts, and the xfxx figures, member balance and card
// ledger deduction expected after it.
struct PaymentCase {
    const char *name;
    PaymentKind kind;
    const char *card;
    const char *cash;
    const char *jetype;
    const char *balanceAfter;
    const char *fkfs;
    const char *xjje;
    bool isqk;
    // The card ledger's deduction; nullptr for none.
    const char *ledger;
};

} // namespace

class CheckoutTransactionTest : public CheckoutFixture {
protected:
    void SetUp() override
    {
        CheckoutFixture::SetUp();
        Session.SessionStarted = true;
        Services().StartTriggeredSmsTimer = [this] { ++m_timerStarts; };
        Services().ShowToast = [this](const QString &title, const QString &text, int) {
            // The level label is read when the toast is shown, so a test can tell whether the desk
            // already shows the upgraded level.
            m_toasts << title + u'|' + text + u'|' + DeskMember().labels.kajb;
        };
    }

    // The sale with the steps after it, as the checkout action runs them.
    CheckoutOutcome checkout(const CheckoutSale &sale)
    {
        CheckoutOutcome outcome = RunCheckout(*m_module, sale);
        // Dialogs, including step messages held back during the transaction, are shown here for
        // every outcome, committed or not.
        ReportCheckoutEnd(outcome);
        if (outcome.committed())
            FinishCommittedCheckout(*m_module, outcome, sale.billNumber, nullptr);
        return outcome;
    }

    int m_timerStarts = 0;
    QStringList m_toasts;
};

TEST_F(CheckoutTransactionTest, PaymentKindsSettleAgainstTheMembersRow)
{
    const PaymentCase cases[] = {
        {"card", PaymentKind::StoredValue, "30", "0", "储值卡支付", "70", "30", "0", false,
         "-30"},
        {"combination", PaymentKind::Combination, "30", "70", "联合支付", "70", "30", "70",
         false, "-30"},
        {"on account", PaymentKind::OnAccount, "0", "100", "现金支付", "100", "0", "100", true,
         nullptr},
        {"cash", PaymentKind::Cash, "0", "100", "现金支付", "100", "0", "100", false, nullptr},
        {"bank card", PaymentKind::BankCard, "0", "100", "银行卡支付", "100", "0", "100",
         false, nullptr},
    };
    int bill = 0;
    for (const PaymentCase &each : cases) {
        SCOPED_TRACE(each.name);
        CheckoutSale sale = this->sale();
        sale.billNumber = QStringLiteral("XF%1").arg(++bill);
        // A card-only sale is due 30 so that it fits the balance of 100; every other kind is due
        // 100, paid in full by cash or by card plus cash.
        const bool cardOnly = each.kind == PaymentKind::StoredValue;
        pay(sale, each.kind, cardOnly ? QStringLiteral("30") : QStringLiteral("100"),
            QString::fromUtf8(each.card), QString::fromUtf8(each.cash));
        // The line total is set equal to the amount due, so the sale is consistent for each case.
        sale.lines = {line(m_cola, QStringLiteral("可乐"), Money::fromWhole(3), 1,
                           Money::parse(QString::fromUtf8(cardOnly ? "30" : "100")))};
        ASSERT_TRUE(checkout(sale).committed());

        // Only card and combination payments lower the balance: 100 - 30 = 70. Cash, bank card and
        // on-account payments leave it at 100.
        const QVariantList id{sale.member.hyid.toLongLong()};
        EXPECT_EQ(money(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), id).toText(),
                  QString::fromUtf8(each.balanceAfter));
        const QVariantList number{sale.billNumber};
        EXPECT_EQ(text(QStringLiteral("SELECT jetype FROM xfxx WHERE fdid = ?"), number),
                  QString::fromUtf8(each.jetype));
        EXPECT_EQ(money(QStringLiteral("SELECT fkfs FROM xfxx WHERE fdid = ?"), number).toText(),
                  QString::fromUtf8(each.fkfs));
        EXPECT_EQ(money(QStringLiteral("SELECT xjje FROM xfxx WHERE fdid = ?"), number).toText(),
                  QString::fromUtf8(each.xjje));
        EXPECT_EQ(scalar(QStringLiteral("SELECT isqk FROM xfxx WHERE fdid = ?"), number),
                  each.isqk ? 1 : 0);
        const QVariantList member{sale.member.hyid};
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hycz WHERE hyid = ?"), member),
                  each.ledger ? 1 : 0);
        if (each.ledger) {
            EXPECT_EQ(money(QStringLiteral("SELECT czje FROM hycz WHERE hyid = ?"), member).toText(),
                      QString::fromUtf8(each.ledger));
            EXPECT_EQ(money(QStringLiteral("SELECT sjje FROM hycz WHERE hyid = ?"), member).toText(),
                      QString::fromUtf8(each.ledger));
            // oldje is the balance before the deduction, 100, whatever the part paid by cash.
            EXPECT_EQ(money(QStringLiteral("SELECT oldje FROM hycz WHERE hyid = ?"), member),
                      Money::fromWhole(100));
            EXPECT_EQ(text(QStringLiteral("SELECT czlx FROM hycz WHERE hyid = ?"), member),
                      QStringLiteral("手动-消费储值卡扣款"));
            EXPECT_EQ(text(QStringLiteral("SELECT bz FROM hycz WHERE hyid = ?"), member),
                      QStringLiteral("备注手动-消费储值卡扣款后金额为：70"));
        }
    }
}

TEST_F(CheckoutTransactionTest, BillLinesAndStockMovementsAreWrittenAsTheSaleHasThem)
{
    CheckoutSale sale = this->sale();
    // The clock supplies the time of stored rows; the date still comes from the sale's bill date.
    m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(15, 4, 5)));
    // The second line is a gift: zero total and discount 0. It still takes three bread from stock.
    sale.lines = {line(m_cola, QStringLiteral("可乐"), Money::fromWhole(3), 2, Money::fromWhole(6)),
                  line(m_bread, QStringLiteral("(赠)面包"), Money::parse(u"4.5"), 3, Money(),
                       QStringLiteral("0"))};
    sale.lines[0].bz = QStringLiteral("冰");
    // Cash of 10 against 6 due gives change of 4.
    pay(sale, PaymentKind::Cash, QStringLiteral("6"), QStringLiteral("0"),
        QStringLiteral("10"), QStringLiteral("4"));
    ASSERT_TRUE(checkout(sale).committed());

    // Money and quantities are stored in ten-thousandths: 100 becomes 1000000 and 4 becomes 40000.
    EXPECT_EQ(text(QStringLiteral("SELECT hykh || '|' || xfrq || '|' || czy || '|' || czy1 || '|' "
                                  "|| jsrjf || '|' || xffs || '|' || sdjf || '|' || bz FROM xfxx")),
              sale.member.hyid + QStringLiteral("|2026-12-11 15:04:05|张小明|店长|1000000|商品消费|"
                                                "40000|备注"));
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(xfid || ':' || spid || ':' || sl || ':' || "
                                  "hjje || ':' || dzl || ':' || spmc, ';') FROM xfsp")),
              QStringLiteral("%1:%2:20000:60000:1:可乐;%1:%3:30000:0:0:(赠)面包")
                  .arg(sale.billNumber)
                  .arg(m_cola)
                  .arg(m_bread));
    // Stock movements carry negative quantities, and their bz is the goods id followed by the
    // line's own bz, so the cola row reads its id then 冰.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(spid || ':' || sl || ':' || sptype || ':' || "
                                  "czy || ':' || bz || ':' || sptime, ';') FROM spkc")),
              QStringLiteral("%1:-2:商品销售:店长:%1冰:2026-12-11 15:04:05;"
                             "%2:-3:商品销售:店长:%2:2026-12-11 15:04:05")
                  .arg(m_cola)
                  .arg(m_bread));
    // 50 - 2 = 48 colas and 20 - 3 = 17 bread remain.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {m_cola}), 48);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {m_bread}), 17);
    // The list value is 2 × 3 + 3 × 4.5 = 19.5. Less the 6 charged, that gives 13.5.
    EXPECT_EQ(ReceiptSummary.DiscountText, QStringLiteral("13.5"));
}

TEST_F(CheckoutTransactionTest, PointsAreTheWholePartOfTheAmountOverTheDivisor)
{
    struct Case {
        const char *due;
        int divisor;
        qint64 points;
    };
    // Points are the amount due over the divisor, truncated: 99.5 / 10 = 9.95 gives 9, and 0.9 / 1
    // gives 0.
    const Case cases[] = {{"99.5", 1, 99}, {"99.5", 10, 9}, {"30", 3, 10}, {"0.9", 1, 0}};
    int bill = 0;
    for (const Case &each : cases) {
        SCOPED_TRACE(each.due);
        // The divisor is set afresh for each case, so cases do not depend on each other.
        Account.PointsDivisor = each.divisor;
        CheckoutSale sale = this->sale();
        sale.billNumber = QStringLiteral("XF%1").arg(++bill);
        pay(sale, PaymentKind::Cash, QString::fromUtf8(each.due), QStringLiteral("0"),
            QString::fromUtf8(each.due));
        const CheckoutOutcome outcome = checkout(sale);
        ASSERT_TRUE(outcome.committed());
        EXPECT_EQ(outcome.pointsEarned, each.points);
        const QVariantList id{sale.member.hyid};
        EXPECT_EQ(scalar(QStringLiteral("SELECT hyjf FROM Custom WHERE ID = ?"), id),
                  100 + each.points);
        // jfje is the amount due in stored units: 99.5 is 995000.
        EXPECT_EQ(text(QStringLiteral("SELECT sjjf || '|' || jftype || '|' || jfje || '|' || hymc "
                                      "FROM hyjf WHERE fdid = ?"),
                       id),
                  QStringLiteral("%1|商品消费积分|%2|张小明")
                      .arg(each.points)
                      .arg(Money::parse(QString::fromUtf8(each.due)).units()));
    }
}

TEST_F(CheckoutTransactionTest, WithoutThePointsSystemNoPointsAreKept)
{
    // With points switched off, no hyjf row is written and points stay at 100, but hyje still
    // rises by the 6 spent: 500 + 6 = 506.
    MainWindowState.NoPointsSystem = true;
    CheckoutSale sale = this->sale();
    ASSERT_TRUE(checkout(sale).committed());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hyjf")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT hyjf FROM Custom WHERE ID = ?"), {sale.member.hyid}),
              100);
    EXPECT_EQ(money(QStringLiteral("SELECT hyje FROM Custom WHERE ID = ?"), {sale.member.hyid}),
              Money::fromWhole(506));
}

TEST_F(CheckoutTransactionTest, CashBackOfTheMembersScheme)
{
    struct Case {
        const char *name;
        const char *kind;
        int spending;
        int back;
        const char *balance;
    };
    // Each case gets its own scheme row in kyhzl, so one case's scheme does not affect the next
    // member.
    const Case cases[] = {
        {"cash-back", "消费金额转现金", 100, 5, "112.5"},
        {"another kind", "存款优惠", 100, 5, "100"},
        {"no spending unit", "消费金额转现金", 0, 5, "100"},
    };
    int bill = 0;
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const QString scheme = QStringLiteral("方案%1").arg(++bill);
        // The scheme row gives the kind, the spending per unit (ljxf) and the amount returned per
        // unit (zhje).
        InsertRow(m_module->connClient.database(), QStringLiteral("kyhzl"),
                  {{QStringLiteral("kmc"), scheme},
                   {QStringLiteral("yhzl"), QString::fromUtf8(each.kind)},
                   {QStringLiteral("ljxf"), each.spending},
                   {QStringLiteral("zhje"), each.back}});
        MemberValues member;
        member.scheme = scheme;
        CheckoutSale sale = this->sale(member);
        sale.billNumber = QStringLiteral("XF%1").arg(bill);
        // 250 spent with 5 back per 100 gives 2.5 × 5 = 12.5, not rounded to whole units, so the
        // balance becomes 112.5.
        pay(sale, PaymentKind::Cash, QStringLiteral("250"), QStringLiteral("0"),
            QStringLiteral("250"));
        ASSERT_TRUE(checkout(sale).committed());
        const QVariantList id{sale.member.hyid};
        EXPECT_EQ(money(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), id).toText(),
                  QString::fromUtf8(each.balance));
        // Only a changed balance implies a cash-back row; another scheme kind or a zero spending
        // unit leaves none.
        const bool backed = QString::fromUtf8(each.balance) != QStringLiteral("100");
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hycz WHERE hyid = ?"), id),
                  backed ? 1 : 0);
        if (backed) {
            // czje and sjje are 12.5 in stored units, and oldje is the balance of 100 before it.
            EXPECT_EQ(text(QStringLiteral("SELECT czje || '|' || sjje || '|' || oldje || '|' || "
                                          "czlx || '|' || bz || '|' || hykh FROM hycz WHERE hyid = ?"),
                           id),
                      QStringLiteral("125000|125000|1000000|自动-会员消费转现金|"
                                     "备注自动充值后金额为：112.5|8001"));
        }
    }
}

TEST_F(CheckoutTransactionTest, CommissionIsSplitEvenlyAndTheCreditedListEmptied)
{
    for (int employee = 1; employee <= 3; ++employee) {
        // These three credited employees carry the sale's own bill number, as
        // ReadCreditedEmployees will pick them up for the sale.
        InsertRow(m_module->connClient.database(), QStringLiteral("yggztemp"),
                  {{QStringLiteral("ygid"), QString::number(employee)},
                   {QStringLiteral("ygmc"), QStringLiteral("员工%1").arg(employee)},
                   {QStringLiteral("gzl"), QStringLiteral("0.05")},
                   {QStringLiteral("djbh"), QStringLiteral("XF20261212093000")}});
    }
    CheckoutSale sale = this->sale();
    sale.employees = ReadCreditedEmployees(*m_module);
    pay(sale, PaymentKind::Cash, QStringLiteral("100"), QStringLiteral("0"),
        QStringLiteral("100"));
    ASSERT_TRUE(checkout(sale).committed());
    // 100 split three ways is 33.3333 each (333333 units); djallje keeps the whole 100, and ctime
    // uses the bill date with the clock's 09:30.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(xsymc || ':' || xsyid || ':' || DH || ':' || "
                                  "ygtcl || ':' || djje || ':' || djallje || ':' || ctime, ';') "
                                  "FROM xsygj")),
              QStringLiteral("员工1:1:XF20261212093000:0.05:333333:1000000:2026-12-11 09:30:00;"
                             "员工2:2:XF20261212093000:0.05:333333:1000000:2026-12-11 09:30:00;"
                             "员工3:3:XF20261212093000:0.05:333333:1000000:2026-12-11 09:30:00"));
    // The credited list is emptied by the commit, so the next sale credits no one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yggztemp")), 0);

    CheckoutSale alone = this->sale();
    alone.billNumber = QStringLiteral("XF2");
    ASSERT_TRUE(checkout(alone).committed());
    // A sale made with no employees writes no commission rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM xsygj WHERE DH = 'XF2'")), 0);
}

TEST_F(CheckoutTransactionTest, AMemberMovesUpALevelAfterTheCommit)
{
    // Points of 990 plus 20 earned give 1010, which the default level table puts in 银卡会员.
    MainWindowState.AutoUpgradeByPoints = true;
    MemberValues values;
    values.points = 990;
    CheckoutSale sale = this->sale(values);
    pay(sale, PaymentKind::Cash, QStringLiteral("20"), QStringLiteral("0"),
        QStringLiteral("20"));
    // The desk must hold the member, so the after-commit step has a member to toast about and then
    // clear.
    ASSERT_TRUE(LoadDeskMemberById(*m_module, sale.member.hyid.toInt()));
    const CheckoutOutcome outcome = checkout(sale);
    ASSERT_TRUE(outcome.committed());
    EXPECT_EQ(text(QStringLiteral("SELECT kmc FROM Custom WHERE ID = ?"), {sale.member.hyid}),
              QStringLiteral("银卡会员"));
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_EQ(m_toasts.front(),
              QStringLiteral("会员升级提醒|会员升级提醒:\r\n\r\n会员张小明\r\n从【普通会员】，升级为【"
                             "银卡会员】|银卡会员"));
    // The toast came after the success message; the desk is empty afterwards.
    EXPECT_EQ(m_dialogs.lastText(), CheckoutSucceededText);
    EXPECT_FALSE(DeskMember().loaded());
}

TEST_F(CheckoutTransactionTest, NoUpgradeForMembersWithoutCardOrIntoALowerBand)
{
    MainWindowState.AutoUpgradeByPoints = true;
    // A level whose lowest points lie below the highest of 普通会员.
    InsertRow(m_module->connClient.database(), QStringLiteral("zkk"),
              {{QStringLiteral("kmc"), QStringLiteral("铜卡会员")},
               {QStringLiteral("sx"), 900},
               {QStringLiteral("xx"), 2000}});
    // Raising the lower bound of 银卡会员 to 3000 puts it out of reach for 1010 points.
    RunStatement(m_module->connClient.database(),
                 QStringLiteral("UPDATE zkk SET sx = 3000 WHERE kmc = '银卡会员'"));
    struct Case {
        const char *name;
        const char *cardKind;
        qint64 points;
        const char *levelAfter;
    };
    // Three reasons not to upgrade: a member with no card, a matching band below the current one,
    // and points outside every band.
    const Case cases[] = {
        {"no card", "无卡会员", 990, "普通会员"},
        {"a band below", "储值卡", 990, "普通会员"},
        {"outside every band", "储值卡", 99999990, "普通会员"},
    };
    int bill = 0;
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        MemberValues values;
        values.cardKind = QString::fromUtf8(each.cardKind);
        values.points = each.points;
        CheckoutSale sale = this->sale(values);
        sale.billNumber = QStringLiteral("XF%1").arg(++bill);
        pay(sale, PaymentKind::Cash, QStringLiteral("20"), QStringLiteral("0"),
            QStringLiteral("20"));
        const CheckoutOutcome outcome = checkout(sale);
        ASSERT_TRUE(outcome.committed());
        EXPECT_FALSE(outcome.upgrade);
        EXPECT_EQ(text(QStringLiteral("SELECT kmc FROM Custom WHERE ID = ?"), {sale.member.hyid}),
                  QString::fromUtf8(each.levelAfter));
    }
    // No case may toast, because no member was upgraded.
    EXPECT_TRUE(m_toasts.isEmpty());
}

TEST_F(CheckoutTransactionTest, AFailingStockDecreaseLeavesNothingOfTheSale)
{
    struct Case {
        const char *name;
        const char *breakIt;
        const char *mendIt;
    };
    // The bread row is broken in two ways: deleted, or guarded by a trigger that aborts any update
    // of it. Each way has a statement that mends it.
    const Case cases[] = {
        {"goods row gone", "DELETE FROM spxx WHERE ID = %1",
         "INSERT INTO spxx (ID, pid, spmc, sl) VALUES (%1, 1, '面包', 20)"},
        {"statement fails",
         "CREATE TRIGGER refuse_stock BEFORE UPDATE ON spxx WHEN old.ID = %1 "
         "BEGIN SELECT RAISE(ABORT, 'locked'); END",
         "DROP TRIGGER refuse_stock -- %1"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // The credited list is reset each round, so every case starts with exactly one employee.
        RunStatement(m_module->connClient.database(), QStringLiteral("DELETE FROM yggztemp"));
        InsertRow(m_module->connClient.database(), QStringLiteral("yggztemp"),
                  {{QStringLiteral("ygid"), QStringLiteral("1")},
                   {QStringLiteral("ygmc"), QStringLiteral("员工1")}});
        // Every side effect a commit can cause is switched on: commission, SMS, upgrade and
        // receipt. Any leak from the failed sale would then show in the checks below.
        AccountSettings.ConsumptionSmsOn = true;
        AccountSettings.ConsumptionSmsTemplate = QStringLiteral("<%姓名%>消费<%消费金额%>元");
        MainWindowState.AutoUpgradeByPoints = true;
        MemberValues values;
        values.points = 990;
        CheckoutSale sale = this->sale(values);
        // The case name doubles as the bill number, so the mended sale of each case is stored
        // under a number of its own.
        sale.billNumber = QString::fromUtf8(each.name);
        sale.employees = ReadCreditedEmployees(*m_module);
        sale.lines.push_back(line(m_bread, QStringLiteral("面包"), Money::parse(u"4.5"), 2,
                                  Money::fromWhole(9)));
        pay(sale, PaymentKind::StoredValue, QStringLiteral("15"), QStringLiteral("15"),
            QStringLiteral("0"));
        sale.printReceipt = true;
        MainWindowState.PrinterSettings.ReceiptPrinterName = QStringLiteral("收银小票机");
        // The desk member's labels are saved first, because a failed sale must leave the desk as
        // it was.
        ASSERT_TRUE(LoadDeskMemberById(*m_module, sale.member.hyid.toInt()));
        const DeskMemberLabels deskBefore = DeskMember().labels;
        RunStatement(m_module->connClient.database(),
                     QString::fromUtf8(each.breakIt).arg(m_bread));
        // The snapshot is taken after the break, so it also reflects the deleted row or the
        // trigger.
        const QString before = snapshot();
        m_dialogs.clear();

        const CheckoutOutcome outcome = checkout(sale);
        // Cola's stock movement is written before bread's fails, so an equal snapshot proves that
        // the cola part was undone too.
        EXPECT_EQ(outcome.failure, CheckoutFailure::Stock);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(m_dialogs.texts(), QStringList{CheckoutStockFailedText});
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
        EXPECT_FALSE(outcome.receipt);
        EXPECT_EQ(m_timerStarts, 0);
        EXPECT_TRUE(MainWindowState.PendingSmsPhone.isEmpty());
        EXPECT_TRUE(m_toasts.isEmpty());
        EXPECT_EQ(DeskMember().labels.knje, deskBefore.knje);
        EXPECT_EQ(DeskMember().labels.hyjf, deskBefore.hyjf);
        EXPECT_EQ(DeskMember().labels.kajb, deskBefore.kajb);
        EXPECT_EQ(DeskMember().labels.khmc, deskBefore.khmc);

        // Mended, the same sale books once.
        RunStatement(m_module->connClient.database(), QString::fromUtf8(each.mendIt).arg(m_bread));
        // The printer name is cleared before the retry, so the committed sale does not try to
        // print a receipt.
        MainWindowState.PrinterSettings.ReceiptPrinterName.clear();
        ASSERT_TRUE(checkout(sale).committed());
        const QVariantList number{sale.billNumber};
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM xfxx WHERE fdid = ?"), number), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM xfsp WHERE xfid = ?"), number), 2);
        // 100 - 15 paid by card leaves 85.
        EXPECT_EQ(money(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {sale.member.hyid}),
                  Money::fromWhole(85));
        EXPECT_EQ(m_timerStarts, 1);
        // Recorders and the pending SMS are reset, so the next case checks from zero.
        m_timerStarts = 0;
        m_toasts.clear();
        MainWindowState.PendingSmsPhone.clear();
    }
}

TEST_F(CheckoutTransactionTest, FiguresComeFromTheMembersRowNotTheDesk)
{
    CheckoutSale sale = this->sale();
    // The desk loads a balance of 100 before the row is lowered to 20 (200000 units).
    ASSERT_TRUE(LoadDeskMemberById(*m_module, sale.member.hyid.toInt()));
    // Another counter spent the balance since the desk loaded it.
    RunStatement(m_module->connClient.database(),
                 QStringLiteral("UPDATE Custom SET knje = 200000 WHERE ID = ?"),
                 {sale.member.hyid.toLongLong()});
    pay(sale, PaymentKind::StoredValue, QStringLiteral("30"), QStringLiteral("30"),
        QStringLiteral("0"));
    const QString before = snapshot();
    const CheckoutOutcome outcome = checkout(sale);
    // 30 by card exceeds the row's 20 even though the desk showed 100, so the sale fails and
    // writes nothing.
    EXPECT_EQ(outcome.failure, CheckoutFailure::Failed);
    EXPECT_EQ(m_dialogs.lastText(), CheckoutFailedText);
    EXPECT_EQ(snapshot(), before);

    pay(sale, PaymentKind::StoredValue, QStringLiteral("15"), QStringLiteral("15"),
        QStringLiteral("0"));
    ASSERT_TRUE(checkout(sale).committed());
    EXPECT_EQ(money(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {sale.member.hyid}),
              Money::fromWhole(5));
    // jsrjf holds the balance read from the row before the sale: 20, not the desk's 100.
    EXPECT_EQ(money(QStringLiteral("SELECT jsrjf FROM xfxx")), Money::fromWhole(20));
}

TEST_F(CheckoutTransactionTest, RefusalsBeforeTheTransactionWriteNothing)
{
    struct Case {
        const char *name;
        const char *quantity;
        const char *card;
        const char *message;
    };
    const Case cases[] = {
        {"fraction", "1.5", "6", "数量必须是大于0的整数！"},
        {"zero", "0", "6", "数量必须是大于0的整数！"},
        {"negative", "-2", "6", "数量必须是大于0的整数！"},
        {"card above the amount due", "2", "7", "储值卡付款不能大于应收金额，不能结账！"},
    };
    CheckoutSale sale = this->sale();
    // Taken after sale() has added its member, so only writes made by the refusals would change
    // it.
    const QString before = snapshot();
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // The quantity must be a whole number above zero, and the card part may not exceed the 6
        // due.
        sale.lines[0].sl = Money::parse(QString::fromUtf8(each.quantity));
        pay(sale, PaymentKind::StoredValue, QStringLiteral("6"),
            QString::fromUtf8(each.card), QStringLiteral("0"));
        EXPECT_EQ(checkout(sale).failure, CheckoutFailure::Refused);
        EXPECT_EQ(m_dialogs.lastText(), QString::fromUtf8(each.message));
        EXPECT_EQ(snapshot(), before);
    }
    sale.lines.clear();
    // An empty sale is refused with its own message under a different caption.
    EXPECT_EQ(checkout(sale).failure, CheckoutFailure::Refused);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您还没选择商品无法收款，请选择商品！"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示信息"));
}

TEST_F(CheckoutTransactionTest, TheConsumptionSmsGoesToTheStoredNumberAfterTheCommit)
{
    AccountSettings.ConsumptionSmsOn = true;
    AccountSettings.ConsumptionSmsTemplate = QStringLiteral(
        "<%姓%><%名%>(<%姓名%>)您好，<%消费时间%>消费<%消费金额%>元，余额<%卡内金额%><%次/元%>，"
        "积分<%本次获得积分%>，<%手机号%>；<%消费金额%>");
    MemberValues values;
    values.name = QStringLiteral("欧阳锋");
    values.scheme = QStringLiteral("消费100转5元");
    CheckoutSale sale = this->sale(values);
    pay(sale, PaymentKind::StoredValue, QStringLiteral("40"), QStringLiteral("40"),
        QStringLiteral("0"));
    MainWindowState.PendingSmsPhone = QStringLiteral("before");
    // This sale goes through RunCheckout alone, without the after-commit steps, so it commits but
    // hands over no SMS and starts no timer.
    RunCheckout(*m_module, sale, [](const QString &) {
        // Nothing is handed over while the transaction is open.
        EXPECT_EQ(MainWindowState.PendingSmsPhone, QStringLiteral("before"));
    });
    MainWindowState.PendingSmsPhone.clear();
    CheckoutSale again = sale;
    again.billNumber = QStringLiteral("XF2");
    ASSERT_TRUE(checkout(again).committed());
    EXPECT_EQ(m_timerStarts, 1);
    // The SMS goes to the number stored on the member's row, and only after the second sale's
    // commit.
    EXPECT_EQ(MainWindowState.PendingSmsPhone, QStringLiteral("13912345678"));
    // Balance 100 - 40 - 40 + 2 cash-back of each sale.
    EXPECT_EQ(MainWindowState.PendingSmsText,
              QStringLiteral("欧阳锋(欧阳锋)您好，2026年12月11日消费40元，余额24元，积分40，"
                             "13912345678；40"));
}

TEST_F(CheckoutTransactionTest, StepMessagesWaitUntilTheTransactionHasEnded)
{
    // With debug steps on, each step message reaches the observer while the transaction is still
    // open.
    Session.DebugSteps = true;
    CheckoutSale sale = this->sale();
    sale.lines.push_back(line(m_bread, QStringLiteral("面包"), Money::parse(u"4.5"), 2,
                              Money::fromWhole(9)));
    QStringList reached;
    const CheckoutOutcome outcome = RunCheckout(*m_module, sale, [&](const QString &step) {
        EXPECT_TRUE(m_module->connClient.inTransaction());
        // No dialog may appear while the transaction is open, so the steps are held back.
        EXPECT_TRUE(m_dialogs.shown().isEmpty()) << step.toStdString();
        reached << step;
    });
    ASSERT_TRUE(outcome.committed());
    ReportCheckoutEnd(outcome);
    // Once the transaction has ended, the held step messages are shown in the order they were
    // reached.
    EXPECT_EQ(m_dialogs.texts(), reached);
    // A two-line sale without a receipt reports these 20 steps, which is the count the kill test
    // relies on.
    EXPECT_EQ(reached,
              (QStringList{"开始测试", "1.取得单据信息", "1.取得单据付款类型", "1.开始保存单据",
                           "1.保存单据成功", "3.读取消息详情",
                           "3.1 保存第0个消费详情", "3.2 减少第0个商品的库存",
                           "3.1 保存第1个消费详情", "3.2 减少第1个商品的库存", "4.1计算会员余额",
                           "4.2会员余额和积分改变", "5.1折扣卡是否升级", "5.2升级检测完成",
                           "5.3打印", "6给卡增加钱", "7员工工资", "7。1保存工资完成",
                           "8。1挂机短信完成", "9。操作完成"}));
}
