/*
 * Sets up record grids and reads their row state. ShowRecordColumns passes field-title pairs to
 * ShowGridColumns, then arrangeColumns moves each named field to its list position and sets its
 * width. A reset of the model runs the same arrangement again, so it survives reloads.
 * CurrentRecordRow and SelectedRecordCount read the view's current index and selection model.
 */
#include "messaging/send_records/send_record_grid.h"

#include "platform/vcl/data_grid.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace {

// Widths and order on top of the titles that ShowGridColumns gives.
void arrangeColumns(QTableView *grid, QAbstractItemModel *model,
                    const QList<RecordColumn> &columns)
{
    // Only a query model gives a record for finding fields by name; any other model keeps the
    // layout ShowGridColumns gave.
    auto *queryModel = qobject_cast<QSqlQueryModel *>(model);
    if (!queryModel)
        return;
    QHeaderView *header = grid->horizontalHeader();
    const QSqlRecord record = queryModel->record();
    for (int position = 0; position < columns.size(); ++position) {
        // A field the query lacks is skipped; later columns still go to their own list positions.
        const int logical = record.indexOf(columns[position].field);
        if (logical < 0)
            continue;
        // The visual index is looked up again for each column because earlier moves shift it; a
        // field at logical 3 listed first moves to visual 0.
        header->moveSection(header->visualIndex(logical), position);
        header->resizeSection(logical, columns[position].width);
    }
}

} // namespace

void ShowRecordColumns(QTableView *grid, QAbstractItemModel *model,
                       const QList<RecordColumn> &columns)
{
    QList<std::pair<QString, QString>> titles;
    for (const RecordColumn &column : columns)
        titles.append({column.field, column.title});
    ShowGridColumns(grid, model, titles);
    // The lambda holds its own copy of the list, and the grid as context drops the connection when
    // the grid is destroyed.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid,
                     [grid, model, columns] { arrangeColumns(grid, model, columns); });
    arrangeColumns(grid, model, columns);
}

int CurrentRecordRow(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    // A grid without a model counts as empty.
    if (!model || model->rowCount() == 0)
        return -1;
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : 0;
}

int SelectedRecordCount(QTableView *grid)
{
    QItemSelectionModel *selection = grid->selectionModel();
    return selection ? static_cast<int>(selection->selectedRows().size()) : 0;
}
