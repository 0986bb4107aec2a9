/*
 * Reads card-ledger rows into figures and sums them two ways: split by kind for the summary text,
 * and all together for a month's chart mark. Money fields are read as whole units through
 * Money::fromUnits, so a null field counts as zero.
 */
#include "sales/statistics/recharge_summary.h"

#include "data/dataset.h"

LedgerFigures LedgerFiguresOf(const TDataset &ledger, int row)
{
    LedgerFigures figures;
    figures.czlx = ledger.value(row, QStringLiteral("czlx")).toString();
    figures.czje = Money::fromUnits(ledger.value(row, QStringLiteral("czje")).toLongLong());
    figures.sjje = Money::fromUnits(ledger.value(row, QStringLiteral("sjje")).toLongLong());
    return figures;
}

RechargeSummary SummariseRecharges(const std::vector<LedgerFigures> &rows)
{
    RechargeSummary summary;
    summary.rows = static_cast<int>(rows.size());
    for (const LedgerFigures &row : rows) {
        const QString kind = row.czlx.trimmed();
        // The exact trimmed kind 手动-计次卡 is tested first, because it also contains 手动- and would
        // otherwise land in the manual branch. Its sjje is a number of uses, not money.
        if (kind == QStringLiteral("手动-计次卡")) {
            summary.countMoney += row.czje;
            summary.countUses += row.sjje;
        } else if (kind.contains(QStringLiteral("手动-"))) {
            summary.manualMoney += row.czje;
            summary.manualActual += row.sjje;
        } else {
            summary.autoMoney += row.czje;
            summary.autoActual += row.sjje;
        }
    }
    return summary;
}

QString RechargeSummaryText(const RechargeSummary &summary)
{
    return QStringLiteral("充值数：") + QString::number(summary.rows)
           + QStringLiteral("    计次金额：") + summary.countMoney.toText()
           + QStringLiteral("    计次次数：") + summary.countUses.toText()
           + QStringLiteral("    手动金额：") + summary.manualMoney.toText()
           + QStringLiteral("    手动实际冲值：") + summary.manualActual.toText()
           + QStringLiteral("    自动金额：") + summary.autoMoney.toText()
           + QStringLiteral("    自动实际充值：") + summary.autoActual.toText();
}

QString RechargeMonthMark(const std::vector<LedgerFigures> &rows)
{
    // Sums every row whatever its kind, so count-card uses (sjje) are added into the recharge
    // count too.
    Money money;
    Money actual;
    for (const LedgerFigures &row : rows) {
        money += row.czje;
        actual += row.sjje;
    }
    return QStringLiteral("合计充值金额:") + money.toText() + QStringLiteral("元\r\n合计充值次数:")
           + actual.toText() + QStringLiteral("次");
}
