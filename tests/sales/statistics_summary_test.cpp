#include "sales/statistics/recharge_summary.h"
#include "sales/statistics/sales_summary.h"

#include <gtest/gtest.h>

namespace {

Money money(const char *text)
{
    return Money::parse(QString::fromLatin1(text));
}

BillFigures bill(const char16_t *xffs, const char16_t *jetype, bool unpaid, const char *xfje,
                 const char *xjje, const char *fkfs, const char *sdjf, const char *dzhje)
{
    return {QString::fromUtf16(xffs), QString::fromUtf16(jetype), unpaid, money(xfje),
            money(xjje), money(fkfs), money(sdjf), money(dzhje)};
}

struct SummaryCase {
    const char *what;
    BillFigures bill;
    // counts, due, cash, card, change, bank
    const char *figures[6];
    int bankBills;
    int refundBills;
    int unpaidBills;
    const char *unpaid;
};

TEST(SalesSummaryTest, EachKindOfBillAddsOnlyWhatItsKindAdds)
{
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
    const std::vector<BillFigures> bills = {
        bill(u"计次卡", u"现金支付", true, "10", "10", "0", "0", "3"),
        bill(u"普通消费", u"银行卡支付", false, "12.5", "12.5", "0", "0", "12.5"),
        bill(u"普通消费", u"消单退款", false, "0", "0", "0", "0", "0"),
        bill(u"普通消费", u"现金支付", true, "20", "20", "0", "0", "0"),
        bill(u"普通消费", u"联合支付", false, "70", "50", "30", "10", "80"),
    };
    EXPECT_EQ(SalesSummaryText(PeriodPrefix(QStringLiteral("本月")), SummariseSales(bills)),
              QStringLiteral("本月单据数：5 合计次数：3   应收：102.5 = 30(储值卡支付)+ "
                             "70(现金支付) - 10(找补)+ 12.5(银行卡支付).  银行卡单据数：1。  "
                             "退款单据数：1  欠款单据数：1 欠款：20"));
    EXPECT_EQ(PeriodPrefix(QString()), QString());
    EXPECT_EQ(SalesMonthMark(bills),
              QStringLiteral("消费合计:112.5\r\n\r\n 现金消费:70元\r\n 储值消费:30元\r\n "
                             "次数消费:3次"));
}

TEST(RechargeSummaryTest, CountCardManualAndAutomaticRowsAreSummedApart)
{
    const std::vector<LedgerFigures> rows = {
        {QStringLiteral("手动-计次卡"), money("100"), money("10")},
        {QStringLiteral(" 手动-充值 "), money("50"), money("60")},
        {QStringLiteral("自动-消费转入"), money("5"), money("5")},
        {QStringLiteral("赠送"), money("1.25"), money("1.25")},
    };
    EXPECT_EQ(RechargeSummaryText(SummariseRecharges(rows)),
              QStringLiteral("充值数：4    计次金额：100    计次次数：10    手动金额：50    "
                             "手动实际冲值：60    自动金额：6.25    自动实际充值：6.25"));
    EXPECT_EQ(RechargeMonthMark(rows),
              QStringLiteral("合计充值金额:156.25元\r\n合计充值次数:76.25次"));
}

} // namespace
