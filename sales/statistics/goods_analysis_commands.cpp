/*
 * Handlers of the goods-analysis page. The period list sets or clears the two optional dates. The
 * query button builds a filter from those dates and the returned-goods checkbox, opens the
 * quantity and amount datasets, writes their totals into Label76, and fills both grids.
 */
#include "sales/statistics/goods_analysis_page.h"

#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/optional_date_edit.h"
#include "sales/statistics/statistics_grids.h"
#include "sales/statistics/statistics_queries.h"
#include "sales/stock_change_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableView>

namespace {

QString sumText(const std::optional<Money> &sum)
{
    // A missing sum gives an empty text, so the label shows its caption with nothing after it.
    return sum ? sum->toText() : QString();
}

} // namespace

void TGoodsAnalysisPage::bsSkinComboBox11Click()
{
    const int period = bsSkinComboBox11->currentIndex();
    // Item 0 is the undated choice, so only later items enable the date boxes.
    const bool dated = period > 0;
    for (OptionalDateEdit *box : {bsSkinDateEdit10, bsSkinDateEdit9})
        box->setEnabled(dated);
    if (!dated) {
        bsSkinDateEdit10->setOptionalDate(QDate());
        bsSkinDateEdit9->setOptionalDate(QDate());
        return;
    }
    // The list is offset by one against PeriodDays: item 1 asks for period 0, item 2 for period 1.
    const auto [from, to] = PeriodDays(period - 1, vcl::Today());
    bsSkinDateEdit10->setOptionalDate(from);
    bsSkinDateEdit9->setOptionalDate(to);
}

void TGoodsAnalysisPage::bsSkinButton90Click()
{
    if (!dmSMS)
        return;
    GoodsAnalysisFilter filter;
    filter.excludeReturned = bsSkinCheckRadioBox28->isChecked();
    // Disabled dates ("无") mean every line; so do dates emptied by hand.
    if (bsSkinDateEdit10->isEnabled() && !bsSkinDateEdit10->isEmpty()
        && !bsSkinDateEdit9->isEmpty()) {
        // The dates are taken only as a pair. One filled and one empty means no date filter at
        // all.
        filter.from = bsSkinDateEdit10->optionalDate();
        filter.to = bsSkinDateEdit9->optionalDate();
    }
    try {
        // Both datasets are opened in one call, and the totals come back as optional sums.
        const GoodsAnalysisTotals totals =
            OpenGoodsAnalysis(dmSMS->spxfshowCwTj, dmSMS->spxfshowCwTjed, filter);
        Label76->setText(QStringLiteral("  合计数量：") + sumText(totals.quantity)
                         + QStringLiteral("     合计金额：") + sumText(totals.amount)
                         + QStringLiteral("元"));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // Both grids are refilled even after a failed query, showing whatever the datasets hold.
    ShowDatasetInGrid(bsSkinDBGrid17, dmSMS->spxfshowCwTj, GoodsQuantityColumns());
    ShowDatasetInGrid(bsSkinDBGrid16, dmSMS->spxfshowCwTjed, GoodsAmountColumns());
}
