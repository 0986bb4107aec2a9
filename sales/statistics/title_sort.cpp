#include "core/main_window_state.h"
#include "data/TdmSMS.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_row_selection.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/ledger_page.h"
#include "sales/statistics/statistics_queries.h"

// The column's field comes from the grid's own columns; a column without one orders nothing
// and leaves the shared direction as it is. The rows selected stay selected.

void TBillsPage::bsSkinDBGrid6TitleClick(int column)
{
    const QString field = GridColumnField(bsSkinDBGrid6, column);
    if (field.isEmpty())
        return;
    const ListOrder order{field, TakeTitleSortAscending()};
    sortBillList([this, &order] { showBillList(order); });
}

void TLedgerPage::bsSkinDBGrid11TitleClick(int column)
{
    const QString field = GridColumnField(bsSkinDBGrid11, column);
    if (field.isEmpty())
        return;
    const ListOrder order{field, TakeTitleSortAscending()};
    if (dmSMS)
        ReloadKeepingSelectedRows(*bsSkinDBGrid11, *dmSMS->hyczlbAdoquery.model(),
                                  QStringLiteral("ID"), [this, &order] { showLedger(order); });
}
