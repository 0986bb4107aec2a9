#pragma once

#include "data/money.h"

#include <QString>

#include <vector>

class TDataset;

// The figures of one bill that the sales summary and the sales chart read.
struct BillFigures {
    QString xffs;
    QString jetype;
    bool isqk = false;
    Money xfje;
    Money xjje;
    Money fkfs;
    Money sdjf;
    Money dzhje;
};

// The bill row of a dataset over xfxx.
BillFigures BillFiguresOf(const TDataset &bills, int row);

// Totals of a list of bills by payment kind. A count-card bill adds only its uses (dzhje)
// unless it was returned; a bank-card bill counts its amount (xjje) as due and as bank money;
// a returned bill counts only as a refund.
struct SalesSummary {
    int bills = 0;
    Money counts;
    Money due;
    Money cash;
    Money card;
    Money change;
    Money bank;
    int bankBills = 0;
    int refundBills = 0;
    int unpaidBills = 0;
    Money unpaid;
};

SalesSummary SummariseSales(const std::vector<BillFigures> &bills);
// The summary line under the bills, after the prefix of the period list ("今天单据数：").
QString SalesSummaryText(const QString &prefix, const SalesSummary &summary);
// The prefix of the period list's item: "今天单据数：" and so on; empty without an item.
QString PeriodPrefix(const QString &periodItem);

// The mark above a month's bar of the sales chart: all amounts due, the cash and card parts
// of ordinary bills and the uses of count-card bills that were not returned.
QString SalesMonthMark(const std::vector<BillFigures> &bills);

// The unpaid-bill list's line: every amount due, the cash and card parts of ordinary bills
// paid in cash, combined or by card, the uses of count-card bills not returned and the
// amounts of returned ordinary bills.
struct UnpaidBillsSummary {
    int bills = 0;
    Money total;
    Money cash;
    Money card;
    Money counts;
    Money refunded;
};

UnpaidBillsSummary SummariseUnpaidBills(const std::vector<BillFigures> &bills);
// After the period list's item ("今天消费单据数：... 今天合计："); empty without an item.
QString UnpaidBillsText(const QString &periodItem, const UnpaidBillsSummary &summary);

// The line of the bills ordered by their cash part: as the sales summary, without the bank
// figures and the debt's amount.
struct CashOrderedBillsSummary {
    int bills = 0;
    Money counts;
    Money due;
    Money card;
    Money cash;
    Money change;
    int refundBills = 0;
    int unpaidBills = 0;
};

CashOrderedBillsSummary SummariseCashOrderedBills(const std::vector<BillFigures> &bills);
// After the prefix of the period list ("今天单据数：").
QString CashOrderedBillsText(const QString &prefix, const CashOrderedBillsSummary &summary);
