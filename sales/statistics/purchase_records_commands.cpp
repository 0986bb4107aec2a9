/*
 * Handlers of the purchase-records page. The query reads both dates and the chosen kind, opens the
 * documents into DataModule1's adojhtongj dataset and writes their totals to Label75. Following a
 * document loads its lines into adojhtongjxx for the lower grid. Both grids are refreshed even
 * after a database error, from whatever their datasets then hold. The remaining handlers edit a
 * document's remark on double click and export either grid with a log entry.
 */
#include "sales/statistics/purchase_records_page.h"

#include "data/database_error.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/statistics/list_page_commands.h"
#include "sales/statistics/purchase_records_queries.h"
#include "sales/statistics/records_grid_columns.h"
#include "sales/statistics/remark_view.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>

PurchaseKind TPurchaseRecordsPage::chosenKind() const
{
    // The first checked button in this table decides the kind.
    const std::pair<QRadioButton *, PurchaseKind> kinds[] = {
        {kindPurchase, PurchaseKind::Purchase},
        {kindReturn, PurchaseKind::Return},
        {kindAll, PurchaseKind::All},
        {kindCustomerReturn, PurchaseKind::CustomerReturn},
        {kindSupplierReturn, PurchaseKind::SupplierReturn},
    };
    for (const auto &[choice, kind] : kinds) {
        if (choice->isChecked())
            return kind;
    }
    // No button is checked at start, so the result is None, which the query treats like All.
    return PurchaseKind::None;
}

void TPurchaseRecordsPage::bsSkinComboBox14Click()
{
    SetPeriodDates(*bsSkinComboBox14, *bsSkinDateEdit16, *bsSkinDateEdit15);
}

void TPurchaseRecordsPage::bsSkinButton141Click()
{
    if (!DataModule1)
        return;
    TDataset &documents = DataModule1->adojhtongj;
    try {
        const PurchaseTotals totals = OpenPurchaseDocuments(
            documents, {bsSkinDateEdit16->date(), bsSkinDateEdit15->date(), chosenKind()});
        // Totals are written only when the query succeeds; after an error Label75 keeps its
        // previous text.
        Label75->setText(PurchaseTotalsText(totals));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    ShowDatasetInGrid(bsSkinDBGrid22, documents, PurchaseDocumentColumns());
}

void TPurchaseRecordsPage::bsSkinDBGrid22MouseUp()
{
    if (!DataModule1)
        return;
    TDataset &documents = DataModule1->adojhtongj;
    TDataset &lines = DataModule1->adojhtongjxx;
    // The current row may be -1 or past the end, so it is checked against recordCount before any
    // value is read.
    const int row = documents.currentRow();
    const bool listed = row >= 0 && row < documents.recordCount();
    const QString number = listed ? documents.value(row, QStringLiteral("jhdh")).toString()
                                  : QString();
    // A listed document with an empty number changes nothing: the lines grid keeps what it showed.
    if (listed && number.isEmpty())
        return;
    try {
        // No document in the list: the lines of none.
        if (listed)
            OpenPurchaseLines(lines, number);
        else
            lines.close();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // Refreshed even after an error or a close, so the grid shows a closed or empty dataset rather
    // than stale lines.
    ShowDatasetInGrid(bsSkinDBGrid23, lines, PurchaseLineColumns());
}

void TPurchaseRecordsPage::bsSkinDBGrid22DblClick()
{
    if (DataModule1)
        ShowGridRemark(bsSkinDBGrid22, DataModule1->adojhtongj, QStringLiteral("spjh"));
}

void TPurchaseRecordsPage::exportDocumentsClick()
{
    ExportGridWithLog(bsSkinDBGrid22, QStringLiteral("商品进货单"),
                      QStringLiteral("导出商品进货单。"));
}

void TPurchaseRecordsPage::exportLinesClick()
{
    ExportGridWithLog(bsSkinDBGrid23, QStringLiteral("商品进货详细情况"),
                      QStringLiteral("导出进货详细情况。"));
}
