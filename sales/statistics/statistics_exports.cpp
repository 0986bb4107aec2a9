#include "data/TdmSMS.h"
#include "platform/excel/grid_export.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/goods_analysis_page.h"
#include "sales/statistics/ledger_page.h"
#include "sales/statistics/statistics_rights.h"

namespace {

// The log line follows every export that ran to its end, a cancelled file dialog included;
// an empty list or a failed write ends the command without it.
void exportGrid(QTableView *grid, const QString &name, const QString &logLine)
{
    if (ExportGridToExcel(grid, name) && dmSMS)
        dmSMS->WriteOperationLog(logLine);
}

} // namespace

void TLedgerPage::bsSkinButton92Click()
{
    exportGrid(bsSkinDBGrid11, QStringLiteral("会员充值统计"), QStringLiteral("导出会员充值统计。"));
}

void TGoodsAnalysisPage::bsSkinButton109Click()
{
    if (MayShowConsumptionStatistics())
        exportGrid(bsSkinDBGrid17, QStringLiteral("商品销售数量排行"),
                   QStringLiteral("导出商品销售数量排行。"));
}

void TGoodsAnalysisPage::bsSkinButton110Click()
{
    if (MayShowConsumptionStatistics())
        exportGrid(bsSkinDBGrid16, QStringLiteral("商品销售额排行"),
                   QStringLiteral("导出商品销售额排行。"));
}

void TBillsPage::N112Click()
{
    exportGrid(bsSkinDBGrid6, QStringLiteral("会员消费统计"), QStringLiteral("导出会员消费统计。"));
}
