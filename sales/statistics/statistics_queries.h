#pragma once

#include "data/money.h"
#include "sales/statistics/recharge_summary.h"
#include "sales/statistics/sales_summary.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class QSqlDatabase;
class TDataset;

// The filter of a list page: the days from `from` to the end of `to`, the member's id (blank:
// every member) and a text searched in the remark and the kind columns (empty: none).
struct StatisticsFilter {
    QDate from;
    QDate to;
    QString memberId;
    QString text;
};

// Bills (xfxx) newest first; the text is looked for in bz, xffs and jetype.
void OpenBillList(TDataset &bills, const StatisticsFilter &filter);
// The same bills ordered by their cash part (xjje), equal amounts newest first.
void OpenBillListByCash(TDataset &bills, const StatisticsFilter &filter, bool descending);
// Points rows (hyjf, the member in fdid) newest first; the text in bz and jftype.
void OpenPointsList(TDataset &points, const StatisticsFilter &filter);
// Card-ledger rows (hycz, the member in hyid) newest first; the text in bz and czlx.
void OpenLedgerList(TDataset &ledger, const StatisticsFilter &filter);

// Every row of an open dataset over xfxx or hycz.
std::vector<BillFigures> BillFiguresOfAll(TDataset &bills);
std::vector<LedgerFigures> LedgerFiguresOfAll(TDataset &ledger);

// The bills and the ledger rows dated in one month of a year, read by a query of their own.
std::vector<BillFigures> MonthBills(const QSqlDatabase &database, int year, int month);
std::vector<LedgerFigures> MonthLedger(const QSqlDatabase &database, int year, int month);

// The goods analysis: bill lines of a period (none: all lines, returned bills included),
// without the lines of returned bills when asked, summed per goods.
struct GoodsAnalysisFilter {
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool excludeReturned = true;
};

struct GoodsAnalysisTotals {
    // Nothing when no line was sold.
    std::optional<Money> quantity;
    std::optional<Money> amount;
};

// Opens the lists by quantity and by turnover, largest first (columns spid, SPMC, ss), and
// returns their totals.
GoodsAnalysisTotals OpenGoodsAnalysis(TDataset &byQuantity, TDataset &byAmount,
                                      const GoodsAnalysisFilter &filter);
