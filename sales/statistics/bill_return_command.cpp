/*
 * Handles the return button of the bills page. It opens the return window for the current bill's
 * number; when that window reports true, it reopens the bill list and selects the same row again,
 * both in the dataset and in the grid.
 */
#include "sales/statistics/bills_page.h"

#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/bill_return_opener.h"
#include "sales/statistics/statistics_grids.h"

#include <QTableView>

void TBillsPage::bsSkinButton137Click()
{
    if (!dmSMS)
        return;
    TDataset &bills = dmSMS->spxfshowADOQuery;
    const int row = bills.currentRow();
    if (row < 0 || row >= bills.recordCount())
        return;
    const QString number = bills.value(row, QStringLiteral("fdid")).toString().trimmed();
    // A blank number, or a return window that reports false, leaves the list untouched.
    if (number.isEmpty() || !OpenBillReturn(window(), number))
        return;
    // The returned bill stays selected, now with its new kind and amounts.
    try {
        bills.open();
        bills.setCurrentRow(row);
        SelectGridRow(bsSkinDBGrid6, row);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}
