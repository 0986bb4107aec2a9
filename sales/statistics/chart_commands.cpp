/*
 * Refreshes the sales and card-recharge monthly bar charts for a chosen year. A page's refresh
 * button or year-list change calls its Show…Chart. That hands drawChart two lambdas: one fills the
 * monthly totals from the data module, and the other builds one month's mark text from that
 * month's bills or ledger rows. The sales chart redraws only when MayShowConsumptionStatistics
 * allows it, while the recharge chart has no such check.
 */
#include "sales/statistics/chart_pages.h"

#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/statistics/monthly_chart.h"
#include "sales/statistics/statistics_queries.h"
#include "sales/statistics/statistics_rights.h"

#include <QChart>
#include <QChartView>

namespace {

// Marks of the months with a total, each read by its own query; a failure leaves the chart
// empty and says so.
template <typename ReadTotals, typename MarkOfMonth>
void drawChart(QChart &chart, int year, ReadTotals readTotals, MarkOfMonth markOfMonth)
{
    // Both lambdas read dmSMS directly, so without it the chart is left as it was.
    if (!dmSMS)
        return;
    try {
        // Every month starts at zero before the query fills the totals.
        MonthlyTotals totals{};
        readTotals(year, totals);
        MonthMarks marks;
        for (std::size_t index = 0; index < totals.size(); ++index) {
            // A month with a zero total gets no mark and so costs no per-month query. Index 0 is
            // the first month, hence the +1, so index 2 asks for month 3.
            if (totals[index].total != 0)
                marks[index] = markOfMonth(year, static_cast<int>(index) + 1);
        }
        DrawMonthlyChart(chart, totals, marks);
    } catch (const DatabaseError &error) {
        // After a failed read the old bars, axes and marks are removed, so no other year's picture
        // stays on screen.
        ClearMonthlyChart(chart);
        vcl::ShowError(QStringLiteral("统计图读取失败：") + error.message());
    }
}

} // namespace

void TSalesChartPage::bsSkinButton88Click()
{
    // The refresh button and a change of the year list both pass this rights check before drawing.
    if (MayShowConsumptionStatistics())
        ShowSalesChart(chosenYear());
}

void TSalesChartPage::bsSkinComboBox7Change()
{
    if (MayShowConsumptionStatistics())
        ShowSalesChart(chosenYear());
}

void TSalesChartPage::ShowSalesChart(int year)
{
    drawChart(
        *chartView->chart(), year,
        [](int chosen, MonthlyTotals &totals) { dmSMS->GetMonthlySales(chosen, totals); },
        [](int chosen, int month) {
            // This runs only for months with a nonzero total, each one a separate query on the
            // client connection.
            return SalesMonthMark(MonthBills(dmSMS->connClient.database(), chosen, month));
        });
}

void TRechargeChartPage::bsSkinButton89Click()
{
    // Unlike the sales chart, no rights check guards this redraw.
    ShowRechargeChart(chosenYear());
}

void TRechargeChartPage::bsSkinComboBox10Change()
{
    ShowRechargeChart(chosenYear());
}

void TRechargeChartPage::ShowRechargeChart(int year)
{
    drawChart(
        *chartView->chart(), year,
        [](int chosen, MonthlyTotals &totals) { dmSMS->GetMonthlyRecharges(chosen, totals); },
        [](int chosen, int month) {
            return RechargeMonthMark(MonthLedger(dmSMS->connClient.database(), chosen, month));
        });
}
