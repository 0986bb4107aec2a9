/*
 * Shows a row's remark in a modal memo dialog and writes the edited text back to its table by ID.
 * ShowRowRemark does the work and reports whether anything was stored. ShowGridRemark adds error
 * reporting and reselects the grid row. AttachRemarkView connects a grid's double click to
 * ShowGridRemark.
 */
#include "sales/statistics/remark_view.h"

#include "data/database_error.h"
#include "data/dataset.h"
#include "data/sql_statement.h"
#include "platform/vcl/TFormnews.h"
#include "platform/vcl/dialogs.h"
#include "sales/statistics/statistics_grids.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QTableView>

#include <memory>

bool ShowRowRemark(QWidget *owner, TDataset &dataset, const QString &table)
{
    const int row = dataset.currentRow();
    // With no current row, or one past the end, there is nothing to show.
    if (row < 0 || row >= dataset.recordCount())
        return false;
    const QVariant id = dataset.value(row, QStringLiteral("ID"));
    // A row without an ID cannot be updated, so no dialog opens.
    if (id.isNull())
        return false;
    QString remark;
    {
        // The dialog is destroyed when this block ends, before the database write.
        const auto dialog = std::make_unique<TFormnews>(owner);
        dialog->setWindowTitle(QStringLiteral("备注信息查看"));
        dialog->bsSkinMemo1->setPlainText(
            dataset.value(row, QStringLiteral("BZ")).toString().trimmed());
        dialog->Panel1->setVisible(true);
        // Any result other than 1 counts as cancel and stores nothing.
        if (vcl::ShowModal(dialog.get()) != 1)
            return false;
        remark = dialog->bsSkinMemo1->toPlainText().trimmed();
    }
    UpdateRow(dataset.connection()->database(), table, id.toLongLong(),
              {{QStringLiteral("bz"), remark}});
    // Reopening resets the current row, so the old index is set again. If rows were added or
    // removed, that index may now point at another record.
    dataset.open();
    dataset.setCurrentRow(row);
    return true;
}

void ShowGridRemark(QTableView *grid, TDataset &dataset, const QString &table)
{
    try {
        if (ShowRowRemark(grid->window(), dataset, table))
            SelectGridRow(grid, dataset.currentRow());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void AttachRemarkView(QTableView *grid, TDataset &dataset, const QString &table)
{
    // The dataset is captured by reference and must outlive the connection. The grid is the
    // context object, so the connection ends when the grid is destroyed.
    QObject::connect(grid, &QTableView::doubleClicked, grid,
                     [grid, &dataset, table] { ShowGridRemark(grid, dataset, table); });
}
