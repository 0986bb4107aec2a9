/*
 * Two handlers of the bills page, each doing nothing without the data module. One reprints the
 * current bill. The other lists the discounted bills between the two dates in bsSkinDBGrid6 and,
 * when the period list has an item chosen, writes their summary into Label30.
 */
#include "sales/statistics/bills_page.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "platform/vcl/dialogs.h"
#include "sales/statistics/bill_reprint.h"
#include "sales/statistics/list_page_commands.h"
#include "sales/statistics/sales_summary.h"
#include "sales/statistics/statistics_grids.h"
#include "sales/statistics/statistics_queries.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

void TBillsPage::bsSkinButton91Click()
{
    if (dmSMS)
        ReprintCurrentBill(*dmSMS);
}

void TBillsPage::N116Click()
{
    if (!dmSMS)
        return;
    // The bills page is shown and the points and ledger pages are hidden before the list opens.
    ShowOnlyListPage(*this);
    TDataset &bills = dmSMS->spxfshowADOQuery;
    try {
        OpenDiscountedBills(bills, bsSkinDateEdit4->date(), bsSkinDateEdit3->date());
        const QString prefix = ChosenPeriodPrefix(*bsSkinComboBox5);
        // An empty prefix, as when no period item is chosen, leaves Label30 with its previous
        // text.
        if (!prefix.isEmpty())
            Label30->setText(DiscountedBillsText(prefix, DiscountedBillsOfAll(bills)));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // This runs after a failed query too, so the grid shows whatever the dataset then holds.
    ShowDatasetInGrid(bsSkinDBGrid6, bills, BillColumns());
}
