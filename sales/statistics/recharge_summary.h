#pragma once

#include "data/money.h"

#include <QString>

#include <vector>

class TDataset;

// The figures of one card-ledger row (hycz).
struct LedgerFigures {
    QString czlx;
    Money czje;
    Money sjje;
};

LedgerFigures LedgerFiguresOf(const TDataset &ledger, int row);

// Ledger rows by kind: count-card recharges ("手动-计次卡": money and uses), other manual
// kinds ("手动-...") and automatic ones.
struct RechargeSummary {
    int rows = 0;
    Money countMoney;
    Money countUses;
    Money manualMoney;
    Money manualActual;
    Money autoMoney;
    Money autoActual;
};

RechargeSummary SummariseRecharges(const std::vector<LedgerFigures> &rows);
QString RechargeSummaryText(const RechargeSummary &summary);

// The mark above a month's bar of the recharge chart.
QString RechargeMonthMark(const std::vector<LedgerFigures> &rows);
