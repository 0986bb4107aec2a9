/*
 * Export commands of the statistics pages, each passing one grid, a title and a log text to
 * ExportGridWithLog; the two goods-ranking exports first check the consumption-statistics right.
 */
#include "sales/statistics/bills_page.h"
#include "sales/statistics/goods_analysis_page.h"
#include "sales/statistics/ledger_page.h"
#include "sales/statistics/list_page_commands.h"
#include "sales/statistics/statistics_rights.h"

void TLedgerPage::bsSkinButton92Click()
{
    ExportGridWithLog(bsSkinDBGrid11, QStringLiteral("会员充值统计"),
                      QStringLiteral("导出会员充值统计。"));
}

void TGoodsAnalysisPage::bsSkinButton109Click()
{
    // A refused right exports nothing, and MayShowConsumptionStatistics reports the refusal
    // itself.
    if (MayShowConsumptionStatistics())
        ExportGridWithLog(bsSkinDBGrid17, QStringLiteral("商品销售数量排行"),
                          QStringLiteral("导出商品销售数量排行。"));
}

void TGoodsAnalysisPage::bsSkinButton110Click()
{
    if (MayShowConsumptionStatistics())
        ExportGridWithLog(bsSkinDBGrid16, QStringLiteral("商品销售额排行"),
                          QStringLiteral("导出商品销售额排行。"));
}

void TBillsPage::N112Click()
{
    ExportGridWithLog(bsSkinDBGrid6, QStringLiteral("会员消费统计"),
                      QStringLiteral("导出会员消费统计。"));
}
