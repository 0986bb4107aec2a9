#include "core/main_window_state.h"
#include "platform/vcl/data_grid.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/ledger_page.h"
#include "sales/statistics/statistics_queries.h"

// The column's field comes from the grid's own columns; a column without one orders nothing
// and leaves the shared direction as it is.

void TBillsPage::bsSkinDBGrid6TitleClick(int column)
{
    const QString field = GridColumnField(bsSkinDBGrid6, column);
    if (!field.isEmpty())
        showBillList(ListOrder{field, TakeTitleSortAscending()});
}

void TLedgerPage::bsSkinDBGrid11TitleClick(int column)
{
    const QString field = GridColumnField(bsSkinDBGrid11, column);
    if (!field.isEmpty())
        showLedger(ListOrder{field, TakeTitleSortAscending()});
}
