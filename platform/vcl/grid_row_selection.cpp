#include "platform/vcl/grid_row_selection.h"

#include <QAbstractItemModel>
#include <QItemSelection>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>

namespace {

QAbstractItemModel *allRowsRead(QTableView &grid)
{
    QAbstractItemModel *model = grid.model();
    while (model && model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    return model;
}

// A query model holds only the rows fetched so far; the view's own select-all takes those.
class SelectAllReadsEveryRow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *grid = qobject_cast<QTableView *>(watched);
        if (grid && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll))
            allRowsRead(*grid);
        return false;
    }
};

} // namespace

void AllowSelectingManyRows(QTableView &grid)
{
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    constexpr const char *Installed = "telvoroSelectAllReadsEveryRow";
    if (grid.property(Installed).toBool())
        return;
    grid.setProperty(Installed, true);
    grid.installEventFilter(new SelectAllReadsEveryRow(&grid));
}

void SelectAllGridRows(QTableView &grid)
{
    allRowsRead(grid);
    grid.selectAll();
}

void InvertGridRows(QTableView &grid)
{
    QAbstractItemModel *model = allRowsRead(grid);
    if (!model || model->rowCount() == 0 || !grid.selectionModel())
        return;
    const QItemSelection all(model->index(0, 0), model->index(model->rowCount() - 1, 0));
    grid.selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void GridRangeSelection::mouseUp(QTableView &grid, Qt::MouseButton button,
                                 Qt::KeyboardModifiers modifiers)
{
    QAbstractItemModel *model = grid.model();
    if (button != Qt::LeftButton || !model || model->rowCount() == 0)
        return;
    const int row = std::max(0, grid.currentIndex().row());
    if (m_anchorRow && modifiers.testFlag(Qt::ShiftModifier)) {
        const int first = std::min(*m_anchorRow, row);
        const int last = std::max(*m_anchorRow, row);
        if (last < model->rowCount() && grid.selectionModel())
            grid.selectionModel()->select(
                QItemSelection(model->index(first, 0), model->index(last, 0)),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_anchorRow.reset();
        return;
    }
    m_anchorRow = row;
}
