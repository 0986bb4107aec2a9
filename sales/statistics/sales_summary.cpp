/*
 * Reads sales-bill rows into figures and totals them for several summary texts and a month's chart
 * mark. The totals sort bills the same way throughout. Count-card bills (xffs 计次卡) add only their
 * dzhje uses, and refunds among them add nothing. Cash, combined and stored-card payments add
 * their cash part xjje and card part fkfs. Bank-card bills add xjje to the amount due.
 * SummariseCashOrderedBills reuses SummariseSales and takes the bank part out of the amount due.
 * Each Text function lays its sums out in a fixed order of captions.
 */
#include "sales/statistics/sales_summary.h"

#include "data/dataset.h"
#include "data/schema/field_text.h"

namespace {

const QString CountCard = QStringLiteral("计次卡");
const QString Refund = QStringLiteral("消单退款");
const QString Bank = QStringLiteral("银行卡支付");

// Tests xffs untrimmed and exactly, so a value with surrounding spaces counts as an ordinary bill.
bool isCountCard(const BillFigures &bill)
{
    return bill.xffs == CountCard;
}

// Cash, combined and card payments: the kinds whose cash and card parts are money taken.
bool isPlainPayment(const QString &kind)
{
    return kind == QStringLiteral("现金支付") || kind == QStringLiteral("联合支付")
           || kind == QStringLiteral("储值卡支付");
}

// Reads a money field in whole units; a null or non-numeric value gives 0.
Money moneyOf(const TDataset &bills, int row, const char *field)
{
    return Money::fromUnits(bills.value(row, QString::fromLatin1(field)).toLongLong());
}

} // namespace

BillFigures BillFiguresOf(const TDataset &bills, int row)
{
    BillFigures bill;
    bill.xffs = bills.value(row, QStringLiteral("xffs")).toString();
    bill.jetype = bills.value(row, QStringLiteral("jetype")).toString();
    bill.isqk = StoredYesNo(bills.value(row, QStringLiteral("isqk")));
    bill.xfje = moneyOf(bills, row, "xfje");
    bill.xjje = moneyOf(bills, row, "xjje");
    bill.fkfs = moneyOf(bills, row, "fkfs");
    bill.sdjf = moneyOf(bills, row, "sdjf");
    bill.dzhje = moneyOf(bills, row, "dzhje");
    return bill;
}

SalesSummary SummariseSales(const std::vector<BillFigures> &bills)
{
    SalesSummary summary;
    summary.bills = static_cast<int>(bills.size());
    for (const BillFigures &bill : bills) {
        const QString kind = bill.jetype.trimmed();
        // Count-card bills are settled here and skip every later test, including the unpaid and
        // refund counts.
        if (isCountCard(bill)) {
            if (kind != Refund)
                summary.counts += bill.dzhje;
            continue;
        }
        // For example, a combined bill with xjje 30, fkfs 50, xfje 80 and sdjf 0 adds 30 to cash,
        // 50 to card and 80 to due.
        if (isPlainPayment(kind)) {
            summary.cash += bill.xjje;
            summary.card += bill.fkfs;
            summary.due += bill.xfje;
            summary.change += bill.sdjf;
        } else if (kind == Bank) {
            summary.due += bill.xjje;
            summary.bank += bill.xjje;
            ++summary.bankBills;
        }
        // Unpaid bills of any kind other than count-card are counted here, and their cash part is
        // summed as unpaid.
        if (bill.isqk) {
            ++summary.unpaidBills;
            summary.unpaid += bill.xjje;
        }
        // A refund bill is counted but adds no money here, because 消单退款 is neither a plain kind
        // nor the bank kind.
        if (kind == Refund)
            ++summary.refundBills;
    }
    return summary;
}

QString SalesSummaryText(const QString &prefix, const SalesSummary &summary)
{
    return prefix + QString::number(summary.bills) + QStringLiteral(" 合计次数：")
           + summary.counts.toText() + QStringLiteral("   应收：") + summary.due.toText()
           + QStringLiteral(" = ") + summary.card.toText() + QStringLiteral("(储值卡支付)+ ")
           + summary.cash.toText() + QStringLiteral("(现金支付) - ") + summary.change.toText()
           + QStringLiteral("(找补)+ ") + summary.bank.toText()
           + QStringLiteral("(银行卡支付).  银行卡单据数：") + QString::number(summary.bankBills)
           + QStringLiteral("。  退款单据数：") + QString::number(summary.refundBills)
           + QStringLiteral("  欠款单据数：") + QString::number(summary.unpaidBills)
           + QStringLiteral(" 欠款：") + summary.unpaid.toText();
}

QString PeriodPrefix(const QString &periodItem)
{
    // With an empty period item the prefix is empty, and the text starts with the bare bill count.
    return periodItem.isEmpty() ? QString() : periodItem + QStringLiteral("单据数：");
}

QString SalesMonthMark(const std::vector<BillFigures> &bills)
{
    Money total;
    Money cash;
    Money card;
    Money counts;
    for (const BillFigures &bill : bills) {
        // The total takes xfje from every bill, count-card and refund bills included, unlike the
        // cash and card parts.
        total += bill.xfje;
        const QString kind = bill.jetype.trimmed();
        if (isCountCard(bill)) {
            if (kind != Refund)
                counts += bill.dzhje;
        } else if (isPlainPayment(kind)) {
            cash += bill.xjje;
            card += bill.fkfs;
        }
    }
    return QStringLiteral("消费合计:") + total.toText() + QStringLiteral("\r\n\r\n 现金消费:")
           + cash.toText() + QStringLiteral("元\r\n 储值消费:") + card.toText()
           + QStringLiteral("元\r\n 次数消费:") + counts.toText() + QStringLiteral("次");
}

UnpaidBillsSummary SummariseUnpaidBills(const std::vector<BillFigures> &bills)
{
    UnpaidBillsSummary summary;
    summary.bills = static_cast<int>(bills.size());
    for (const BillFigures &bill : bills) {
        summary.total += bill.xfje;
        const QString kind = bill.jetype.trimmed();
        if (isCountCard(bill)) {
            if (kind != Refund)
                summary.counts += bill.dzhje;
        } else if (isPlainPayment(kind)) {
            summary.cash += bill.xjje;
            summary.card += bill.fkfs;
        } else if (kind == Refund) {
            summary.refunded += bill.xfje;
        }
    }
    return summary;
}

QString UnpaidBillsText(const QString &periodItem, const UnpaidBillsSummary &summary)
{
    // Without a period item the whole text is empty, unlike in SalesSummaryText.
    if (periodItem.isEmpty())
        return QString();
    return periodItem + QStringLiteral("消费单据数：") + QString::number(summary.bills)
           + QStringLiteral("。    ") + periodItem + QStringLiteral("合计：")
           + summary.total.toText() + QStringLiteral("。 现金金额为：") + summary.cash.toText()
           + QStringLiteral("  储值卡金额为：") + summary.card.toText()
           + QStringLiteral("。  合计消费次数：") + summary.counts.toText()
           + QStringLiteral("。  合计退款金额：") + summary.refunded.toText();
}

CashOrderedBillsSummary SummariseCashOrderedBills(const std::vector<BillFigures> &bills)
{
    // For example, due 500 with bank 120 gives due 380, which is the xfje of the cash, combined
    // and stored-card bills.
    const SalesSummary sales = SummariseSales(bills);
    // Bank-card bills add to nothing here but the counts of bills.
    return {sales.bills, sales.counts, sales.due - sales.bank, sales.card,
            sales.cash, sales.change, sales.refundBills, sales.unpaidBills};
}

QString CashOrderedBillsText(const QString &prefix, const CashOrderedBillsSummary &summary)
{
    return prefix + QString::number(summary.bills) + QStringLiteral(" 合计消费次数：")
           + summary.counts.toText() + QStringLiteral("   应收金额：") + summary.due.toText()
           + QStringLiteral(" = 储值卡金额为：") + summary.card.toText()
           + QStringLiteral("。+ 现金为：") + summary.cash.toText() + QStringLiteral(" - 找补：")
           + summary.change.toText() + QStringLiteral("。  退款单据数：")
           + QString::number(summary.refundBills) + QStringLiteral("  欠款单据数：")
           + QString::number(summary.unpaidBills);
}
