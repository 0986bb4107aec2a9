/*
 * Runs the bills page's commands on the shared spxfshowADOQuery dataset: listing debts, collecting
 * one, listing bills by cash with the sort direction toggled, and listing bill lines whose amount
 * differs from quantity times price. Lists go through showBills, which switches to the list page,
 * opens the data, updates the summary label and binds the grid. Database errors are reported, and
 * the grid is still bound afterwards.
 */
#include "sales/statistics/bills_page.h"

#include "data/database_error.h"
#include "data/dataset.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/statistics/list_page_commands.h"
#include "sales/statistics/sales_summary.h"
#include "sales/statistics/statistics_grids.h"
#include "sales/statistics/statistics_queries.h"
#include "sales/statistics/unpaid_bills.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <functional>

namespace {

// The item of the period list, empty without one.
QString periodItem(const QComboBox &periods)
{
    return periods.currentIndex() >= 0 ? periods.currentText() : QString();
}

int selectedRowCount(const QTableView *grid)
{
    const QItemSelectionModel *selection = grid->selectionModel();
    // A grid without a selection model counts as having nothing selected.
    return selection ? static_cast<int>(selection->selectedRows().size()) : 0;
}

// Shows the bills page with the bills `list` opens and the summary line it returns for the
// period list's item (an empty line keeps the label's text).
void showBills(TBillsPage &page,
               const std::function<QString(TDataset &, const QString &)> &list)
{
    if (!dmSMS)
        return;
    ShowOnlyListPage(page);
    TDataset &bills = dmSMS->spxfshowADOQuery;
    try {
        const QString summary = list(bills, periodItem(*page.bsSkinComboBox5));
        if (!summary.isEmpty())
            page.Label30->setText(summary);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // The grid is bound even after an error, so it shows whatever the dataset then holds.
    ShowDatasetInGrid(page.bsSkinDBGrid6, bills, BillColumns());
}

} // namespace

void TBillsPage::bsSkinButton16Click()
{
    // The prefix names the period list's item although the debts are of every date.
    showBills(*this, [](TDataset &bills, const QString &item) {
        OpenUnpaidBills(bills);
        // Without a period item the summary is empty, which leaves the label unchanged.
        return item.isEmpty()
                   ? QString()
                   : UnpaidBillsText(item, SummariseUnpaidBills(BillFiguresOfAll(bills)));
    });
}

void TBillsPage::bsSkinButton162Click()
{
    if (!dmSMS)
        return;
    TDataset &bills = dmSMS->spxfshowADOQuery;
    try {
        const int row = bills.currentRow();
        // A current row outside the records, such as -1 on an empty list, does nothing.
        if (row < 0 || row >= bills.recordCount())
            return;
        const QString notOwed = QStringLiteral("该单据未欠款，不能收款！。");
        if (!IsOpenDebt(bills, row)) {
            vcl::MessageBox(notOwed, vcl::CaptionNotice);
            return;
        }
        // With several rows selected the command quietly does nothing, so only one bill is
        // collected at a time.
        if (selectedRowCount(bsSkinDBGrid6) > 1)
            return;
        if (!vcl::Confirm(QStringLiteral("确定单据欠款，已经收款了吗？ ")))
            return;
        const bool collected = CollectUnpaidBill(bills, row);
        // The list is reloaded whether or not the update took effect, so the row shows its state
        // as stored.
        ReloadAfterCollecting(bills, row);
        SelectGridRow(bsSkinDBGrid6, row);
        // Collected or returned at another till meanwhile.
        if (!collected)
            vcl::MessageBox(notOwed, vcl::CaptionNotice);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TBillsPage::N113Click()
{
    if (!dmSMS)
        return;
    // The check mark holds the direction. When it is unchecked this run orders ascending and then
    // sets it, so the next run orders descending, and so on back and forth.
    const bool descending = N113->isChecked();
    N113->setChecked(!descending);
    const StatisticsFilter filter{bsSkinDateEdit4->date(), bsSkinDateEdit3->date(),
                                  bsSkinEdit5->text(), bsSkinEdit10->text()};
    sortBillList([this, &filter, descending] {
        showBills(*this, [&filter, descending](TDataset &bills, const QString &item) {
            OpenBillListByCash(bills, filter, descending);
            const QString prefix = PeriodPrefix(item);
            return prefix.isEmpty()
                       ? QString()
                       : CashOrderedBillsText(
                             prefix, SummariseCashOrderedBills(BillFiguresOfAll(bills)));
        });
    });
}

void TBillsPage::N119Click()
{
    if (!dmSMS)
        return;
    try {
        OpenDiscountedLines(dmSMS->spxfshowXJ);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // The lines grid is bound even when opening the lines failed.
    ShowDatasetInGrid(bsSkinDBGrid7, dmSMS->spxfshowXJ, BillLineColumns());
}
