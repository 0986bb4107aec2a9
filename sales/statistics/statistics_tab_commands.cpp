/*
 * Handles the statistics tab's navigation buttons. Each one checks a viewing right, then shows the
 * pages of its kind of figures and hides every other page by passing both sets to showPages. The
 * consumption button also makes the bills page current, and the wages button loads the ten oldest
 * commission rows after showing its page. A refused right returns before any page changes.
 */
#include "sales/statistics/statistics_tab.h"

#include "sales/statistics/bills_page.h"
#include "sales/statistics/chart_pages.h"
#include "sales/statistics/goods_analysis_page.h"
#include "sales/statistics/ledger_page.h"
#include "sales/statistics/points_page.h"
#include "sales/statistics/statistics_rights.h"
#include "sales/statistics/purchase_records_page.h"
#include "sales/statistics/wages_page.h"

#include <QTabWidget>

namespace {

// Turns the UTF-16 refusal text into a QString for MayShowStatistics; a false result stops the
// caller.
bool mayShow(Right right, const char16_t *refusal)
{
    return MayShowStatistics(right, QString::fromUtf16(refusal));
}

} // namespace

void TStatisticsTab::bsSkinXFormButton3Click()
{
    if (!mayShow(Right::RechargeStatistics, u"您没有权限查看会员充值统计，请联系管理。"))
        return;
    showPages({bsSkinTabSheet13, bsSkinTabSheet22}, true);
    // stockChangePage() is looked up on each click, so a stock change page added after
    // construction is hidden as well.
    showPages({bsSkinTabSheet25, bsSkinTabSheet12, bsSkinTabSheet9, bsSkinTabSheet21,
               bsSkinTabSheet23, bsSkinTabSheet24, bsSkinTabSheet26, stockChangePage()},
              false);
}

void TStatisticsTab::bsSkinXFormButton8Click()
{
    if (!MayShowConsumptionStatistics())
        return;
    showPages({bsSkinTabSheet9, bsSkinTabSheet21, bsSkinTabSheet23, bsSkinTabSheet26,
               stockChangePage()},
              true);
    showPages({bsSkinTabSheet12, bsSkinTabSheet13, bsSkinTabSheet22, bsSkinTabSheet25}, false);
    // The other buttons leave the current page as it was; only this one picks the page to show
    // first.
    bsSkinPageControl2->setCurrentWidget(bsSkinTabSheet9);
}

void TStatisticsTab::bsSkinXFormButton9Click()
{
    if (!mayShow(Right::PointsStatistics, u"您没有权限查看会员积分统计，请联系管理。"))
        return;
    showPages({bsSkinTabSheet12}, true);
    showPages({bsSkinTabSheet25, bsSkinTabSheet9, bsSkinTabSheet22, bsSkinTabSheet13,
               bsSkinTabSheet21, bsSkinTabSheet23, bsSkinTabSheet24, bsSkinTabSheet26,
               stockChangePage()},
              false);
}

void TStatisticsTab::bsSkinXFormButton16Click()
{
    if (!mayShow(Right::RechargeStatistics, u"您没有权限查看员工工资，请联系管理。"))
        return;
    showPages({bsSkinTabSheet25}, true);
    showPages({bsSkinTabSheet12, bsSkinTabSheet13, bsSkinTabSheet9, bsSkinTabSheet21,
               bsSkinTabSheet22, bsSkinTabSheet23, bsSkinTabSheet24, bsSkinTabSheet26,
               stockChangePage()},
              false);
    bsSkinTabSheet25->showOldestRows();
}
