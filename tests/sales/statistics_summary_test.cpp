/*
 * Checks the sales and recharge statistics end to end. Bill figures go through SummariseSales,
 * SummariseUnpaidBills and SummariseCashOrderedBills, ledger rows go through SummariseRecharges,
 * and each summary is then written as a line by its matching text function. Single-bill cases pin
 * which sums each bill kind touches, and mixed lists pin the totals and the exact wording. The
 * same seven bills from everyKindOfBill feed two summaries, so a kind that adds to one summary but
 * not the other shows side by side. Amounts are written as text and parsed, so expectations
 * compare Money with Money.
 */
#include "sales/statistics/recharge_summary.h"
#include "sales/statistics/sales_summary.h"

#include <gtest/gtest.h>

namespace {

// Parses the decimal text through Money::parse, so an expectation such as "12.5" matches only if
// the summary holds exactly that amount.
Money money(const char *text)
{
    return Money::parse(QString::fromLatin1(text));
}

// Builds BillFigures in its field order: xffs and jetype as text, the unpaid flag, then the five
// amounts xfje, xjje, fkfs, sdjf and dzhje, each parsed by money.
BillFigures bill(const char16_t *xffs, const char16_t *jetype, bool unpaid, const char *xfje,
                 const char *xjje, const char *fkfs, const char *sdjf, const char *dzhje)
{
    return {QString::fromUtf16(xffs), QString::fromUtf16(jetype), unpaid, money(xfje),
            money(xjje), money(fkfs), money(sdjf), money(dzhje)};
}

// One bill summarised alone, with every sum and count SalesSummary is expected to hold for it.
struct SummaryCase {
    const char *what;
    BillFigures bill;
    // counts, due, cash, card, change, bank
    const char *figures[6];
    // Expected bankBills, refundBills and unpaidBills counts; unpaid is the expected debt amount
    // as text.
    int bankBills;
    int refundBills;
    int unpaidBills;
    const char *unpaid;
};

TEST(SalesSummaryTest, EachKindOfBillAddsOnlyWhatItsKindAdds)
{
    // In the combined case the summary takes due 70 from xfje, cash 50 from xjje, card 30 from
    // fkfs and change 10 from sdjf, and bank stays 0 although dzhje is 80. The returned count card
    // adds no uses although dzhje is 2, and the count card on account adds uses but is not counted
    // as an unpaid bill.
    const SummaryCase cases[] = {
        {"count card on account adds its uses only",
         bill(u"计次卡", u"现金支付", true, "10", "10", "0", "0", "3"),
         {"3", "0", "0", "0", "0", "0"}, 0, 0, 0, "0"},
        {"returned count card adds nothing",
         bill(u"计次卡", u"消单退款", false, "0", "0", "0", "0", "2"),
         {"0", "0", "0", "0", "0", "0"}, 0, 0, 0, "0"},
        {"bank card adds its cash part as due and bank",
         bill(u"普通消费", u"银行卡支付", false, "12.5", "12.5", "0", "0", "12.5"),
         {"0", "12.5", "0", "0", "0", "12.5"}, 1, 0, 0, "0"},
        {"returned bill counts as a refund only",
         bill(u"普通消费", u"消单退款", false, "0", "0", "0", "0", "0"),
         {"0", "0", "0", "0", "0", "0"}, 0, 1, 0, "0"},
        {"unpaid cash bill counts as cash and debt",
         bill(u"普通消费", u"现金支付", true, "20", "20", "0", "0", "0"),
         {"0", "20", "20", "0", "0", "0"}, 0, 0, 1, "20"},
        {"combined payment with change, kind trimmed",
         bill(u"普通消费", u" 联合支付 ", false, "70", "50", "30", "10", "80"),
         {"0", "70", "50", "30", "10", "0"}, 0, 0, 0, "0"},
    };
    for (const SummaryCase &item : cases) {
        // Names the failing case in the gtest output, since every case runs inside one test.
        SCOPED_TRACE(item.what);
        const SalesSummary summary = SummariseSales({item.bill});
        EXPECT_EQ(summary.counts, money(item.figures[0]));
        EXPECT_EQ(summary.due, money(item.figures[1]));
        EXPECT_EQ(summary.cash, money(item.figures[2]));
        EXPECT_EQ(summary.card, money(item.figures[3]));
        EXPECT_EQ(summary.change, money(item.figures[4]));
        EXPECT_EQ(summary.bank, money(item.figures[5]));
        EXPECT_EQ(summary.bankBills, item.bankBills);
        EXPECT_EQ(summary.refundBills, item.refundBills);
        EXPECT_EQ(summary.unpaidBills, item.unpaidBills);
        EXPECT_EQ(summary.unpaid, money(item.unpaid));
    }
}

TEST(SalesSummaryTest, TheLineWritesEverySumInItsShortestForm)
{
    // Five of the single cases above together: counts 3, due 12.5 + 20 + 70 = 102.5, cash 20 + 50
    // = 70, card 30, change 10, bank 12.5, and one bank, one refund and one unpaid bill.
    const std::vector<BillFigures> bills = {
        bill(u"计次卡", u"现金支付", true, "10", "10", "0", "0", "3"),
        bill(u"普通消费", u"银行卡支付", false, "12.5", "12.5", "0", "0", "12.5"),
        bill(u"普通消费", u"消单退款", false, "0", "0", "0", "0", "0"),
        bill(u"普通消费", u"现金支付", true, "20", "20", "0", "0", "0"),
        bill(u"普通消费", u"联合支付", false, "70", "50", "30", "10", "80"),
    };
    // The line breaks due into its parts, 30 + 70 - 10 + 12.5 = 102.5, and writes every amount
    // without trailing zeros.
    EXPECT_EQ(SalesSummaryText(PeriodPrefix(QStringLiteral("本月")), SummariseSales(bills)),
              QStringLiteral("本月单据数：5 合计次数：3   应收：102.5 = 30(储值卡支付)+ "
                             "70(现金支付) - 10(找补)+ 12.5(银行卡支付).  银行卡单据数：1。  "
                             "退款单据数：1  欠款单据数：1 欠款：20"));
    // An empty period gives an empty prefix.
    EXPECT_EQ(PeriodPrefix(QString()), QString());
    // The mark's 112.5 equals cash 70 plus card 30 plus bank 12.5, which is also due 102.5 plus
    // the change 10; the count card uses are written as 3.
    EXPECT_EQ(SalesMonthMark(bills),
              QStringLiteral("消费合计:112.5\r\n\r\n 现金消费:70元\r\n 储值消费:30元\r\n "
                             "次数消费:3次"));
}

// Bills of every kind, each with figures that tell the sums apart.
std::vector<BillFigures> everyKindOfBill()
{
    return {
        bill(u"计次卡", u"现金支付", true, "10", "10", "0", "0", "3"),
        bill(u"计次卡", u"消单退款", false, "5", "0", "0", "0", "2"),
        bill(u"普通消费", u"现金支付", true, "20", "20", "0", "0", "0"),
        bill(u"普通消费", u" 联合支付 ", false, "70", "50", "30", "10", "80"),
        bill(u"普通消费", u"储值卡支付", false, "15", "0", "15", "0", "15"),
        bill(u"普通消费", u"银行卡支付", true, "12.5", "12.5", "0", "0", "12.5"),
        bill(u"普通消费", u"消单退款", false, "8", "0", "0", "0", "0"),
    };
}

TEST(UnpaidBillsSummaryTest, EveryBillAddsItsAmountAndItsKindOnlyItsOwnPart)
{
    // Expected figures for each bill of everyKindOfBill, in the same order; the ASSERT_EQ below
    // keeps the two lists in step.
    const struct {
        const char *what;
        // total, cash, card, counts, refunded
        const char *figures[5];
    } cases[] = {
        {"count card: amount and uses", {"10", "0", "0", "3", "0"}},
        {"returned count card: amount only", {"5", "0", "0", "0", "0"}},
        {"cash", {"20", "20", "0", "0", "0"}},
        {"combined, kind trimmed", {"70", "50", "30", "0", "0"}},
        {"stored-value card", {"15", "0", "15", "0", "0"}},
        {"bank card: amount only", {"12.5", "0", "0", "0", "0"}},
        {"returned bill: amount and refund", {"8", "0", "0", "0", "8"}},
    };
    const std::vector<BillFigures> bills = everyKindOfBill();
    ASSERT_EQ(std::size(cases), bills.size());
    for (std::size_t index = 0; index < bills.size(); ++index) {
        SCOPED_TRACE(cases[index].what);
        // Here every bill adds its xfje to total, both returned bills and the bank bill included,
        // so total differs from the sales summary's due.
        const UnpaidBillsSummary summary = SummariseUnpaidBills({bills[index]});
        EXPECT_EQ(summary.total, money(cases[index].figures[0]));
        EXPECT_EQ(summary.cash, money(cases[index].figures[1]));
        EXPECT_EQ(summary.card, money(cases[index].figures[2]));
        EXPECT_EQ(summary.counts, money(cases[index].figures[3]));
        EXPECT_EQ(summary.refunded, money(cases[index].figures[4]));
    }
    // Over all seven bills: total 10 + 5 + 20 + 70 + 15 + 12.5 + 8 = 140.5, cash 20 + 50 = 70,
    // card 30 + 15 = 45, three uses and 8 refunded.
    EXPECT_EQ(UnpaidBillsText(QStringLiteral("本周"), SummariseUnpaidBills(bills)),
              QStringLiteral("本周消费单据数：7。    本周合计：140.5。 现金金额为：70  "
                             "储值卡金额为：45。  合计消费次数：3。  合计退款金额：8"));
    // Without a period the whole line is empty, not just its prefix.
    EXPECT_EQ(UnpaidBillsText(QString(), SummariseUnpaidBills(bills)), QString());
}

TEST(CashOrderedBillsSummaryTest, BankBillsOnlyCountAndCountCardsOnlyAddTheirUses)
{
    const struct {
        const char *what;
        // counts, due, card, cash, change
        const char *figures[5];
        int refundBills;
        int unpaidBills;
    } cases[] = {
        {"count card on account: uses only", {"3", "0", "0", "0", "0"}, 0, 0},
        {"returned count card: nothing", {"0", "0", "0", "0", "0"}, 0, 0},
        {"cash on account", {"0", "20", "0", "20", "0"}, 0, 1},
        {"combined with change", {"0", "70", "30", "50", "10"}, 0, 0},
        {"stored-value card", {"0", "15", "15", "0", "0"}, 0, 0},
        {"bank card on account: the debt count only", {"0", "0", "0", "0", "0"}, 0, 1},
        {"returned bill: the refund count only", {"0", "0", "0", "0", "0"}, 1, 0},
    };
    const std::vector<BillFigures> bills = everyKindOfBill();
    ASSERT_EQ(std::size(cases), bills.size());
    for (std::size_t index = 0; index < bills.size(); ++index) {
        SCOPED_TRACE(cases[index].what);
        // Unlike SummariseSales, the bank bill adds no amount here. Both the bank and the cash
        // bill on account count as unpaid, but the count card on account does not.
        const CashOrderedBillsSummary summary = SummariseCashOrderedBills({bills[index]});
        EXPECT_EQ(summary.counts, money(cases[index].figures[0]));
        EXPECT_EQ(summary.due, money(cases[index].figures[1]));
        EXPECT_EQ(summary.card, money(cases[index].figures[2]));
        EXPECT_EQ(summary.cash, money(cases[index].figures[3]));
        EXPECT_EQ(summary.change, money(cases[index].figures[4]));
        EXPECT_EQ(summary.refundBills, cases[index].refundBills);
        EXPECT_EQ(summary.unpaidBills, cases[index].unpaidBills);
    }
    // Due 105 is card 45 plus cash 70 minus change 10; the 12.5 bank bill is left out of it, and
    // the two unpaid bills are counted.
    EXPECT_EQ(CashOrderedBillsText(PeriodPrefix(QStringLiteral("今年")),
                                   SummariseCashOrderedBills(bills)),
              QStringLiteral("今年单据数：7 合计消费次数：3   应收金额：105 = 储值卡金额为：45。+ "
                             "现金为：70 - 找补：10。  退款单据数：1  欠款单据数：2"));
}

// Ledger rows as (kind, amount, actual amount); kinds are compared after trimming.
TEST(RechargeSummaryTest, CountCardManualAndAutomaticRowsAreSummedApart)
{
    const std::vector<LedgerFigures> rows = {
        {QStringLiteral("手动-计次卡"), money("100"), money("10")},
        {QStringLiteral(" 手动-充值 "), money("50"), money("60")},
        {QStringLiteral("自动-消费转入"), money("5"), money("5")},
        {QStringLiteral("赠送"), money("1.25"), money("1.25")},
    };
    // Only the count-card row goes to the first pair (100 and 10), the trimmed manual row to the
    // second (50 and 60), and both remaining rows to the automatic pair: 5 + 1.25 = 6.25.
    EXPECT_EQ(RechargeSummaryText(SummariseRecharges(rows)),
              QStringLiteral("充值数：4    计次金额：100    计次次数：10    手动金额：50    "
                             "手动实际冲值：60    自动金额：6.25    自动实际充值：6.25"));
    // Month totals over all four rows: amounts 100 + 50 + 5 + 1.25 = 156.25, and the second
    // figures 10 + 60 + 5 + 1.25 = 76.25, written as a count.
    EXPECT_EQ(RechargeMonthMark(rows),
              QStringLiteral("合计充值金额:156.25元\r\n合计充值次数:76.25次"));
}

} // namespace
