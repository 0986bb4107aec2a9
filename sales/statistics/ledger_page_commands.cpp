/*
 * Command handlers of the card-ledger page. The period list fills the dates, "..." fills the
 * member box, and "查询" shows only this list page before loading it. showLedger passes the dates,
 * member box and text box to the ledger query, writes the recharge summary into Label31 and
 * refills the grid. A double-click shows the current row's remark.
 */
#include "sales/statistics/ledger_page.h"

#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/statistics/list_page_commands.h"
#include "sales/statistics/recharge_summary.h"
#include "sales/statistics/remark_view.h"
#include "sales/statistics/statistics_grids.h"
#include "sales/statistics/statistics_queries.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

void TLedgerPage::bsSkinComboBox6Click()
{
    // The period list's index sets both date boxes.
    SetPeriodDates(*bsSkinComboBox6, *bsSkinDateEdit8, *bsSkinDateEdit7);
}

void TLedgerPage::bsSkinButton87Click()
{
    // The chosen member's ID goes into bsSkinEdit8, which the query then reads.
    ChooseMemberInto(window(), *bsSkinEdit8);
}

void TLedgerPage::bsSkinButton86Click()
{
    if (!dmSMS)
        return;
    // The ledger page is shown and the bills and points pages are hidden before the list loads.
    ShowOnlyListPage(*this);
    // No order is given, so the rows come newest first.
    showLedger(std::nullopt);
}

void TLedgerPage::showLedger(const std::optional<ListOrder> &order)
{
    if (!dmSMS)
        return;
    TDataset &ledger = dmSMS->hyczlbAdoquery;
    try {
        // The filter fields go in this order: from-date, to-date, member box, free text.
        OpenLedgerList(ledger,
                       {bsSkinDateEdit8->date(), bsSkinDateEdit7->date(), bsSkinEdit8->text(),
                        bsSkinEdit3->text()},
                       order);
        // The summary is built from every row the query returned.
        Label31->setText(RechargeSummaryText(SummariseRecharges(LedgerFiguresOfAll(ledger))));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // The grid is refilled even after a failed query.
    ShowDatasetInGrid(bsSkinDBGrid11, ledger, LedgerColumns());
}

void TLedgerPage::bsSkinDBGrid11DblClick()
{
    if (dmSMS)
        ShowGridRemark(bsSkinDBGrid11, dmSMS->hyczlbAdoquery, QStringLiteral("hycz"));
}
