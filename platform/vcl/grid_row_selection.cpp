/*
 * Whole-row selection helpers for a QTableView whose model may hand out its rows a part at a time.
 * allRowsRead drains fetchMore first, so select-all, invert and the Ctrl+A filter act on every
 * row. ReloadKeepingSelectedRows records the selected and current rows as key texts, runs the
 * reload, then walks the reloaded rows, fetching more as it goes, to find those keys and rebuild
 * the selection as row ranges. HighlightedGridRow only reads the selection; GridRangeSelection
 * keeps nothing but its anchor row.
 */
#include "platform/vcl/grid_row_selection.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QSet>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace {

// Calls fetchMore on the root until the model reports nothing more, so rowCount covers the whole
// result. Returns the model, or null for a grid without one.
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
    // Only reads the rows before the view handles the key. Returning false lets the view's own
    // select-all run next, now over every row.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *grid = qobject_cast<QTableView *>(watched);
        if (grid && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll))
            allRowsRead(*grid);
        return false;
    }
};

// The selected rows and the current one of a grid, by their keys (as text: the same key reads
// alike before and after the reload).
struct KeptGridRows {
    // Keys of the selected rows in row order, each once. Rows with a null or empty key are left
    // out, as they could not be found again.
    QList<QString> selected;
    QString current;
    // -1 when no row was current. After the reload the column is used only if it still exists.
    int currentColumn = -1;
};

// A null key reads as an empty text, which the callers treat as no key.
QString keyOfGridRow(const QSqlQueryModel &rows, int row, int keyColumn)
{
    const QVariant key = rows.data(rows.index(row, keyColumn));
    return key.isNull() ? QString() : key.toString();
}

KeptGridRows keptGridRowsOf(const QTableView &grid, const QSqlQueryModel &rows, int keyColumn)
{
    KeptGridRows kept;
    const QItemSelectionModel *selection = grid.selectionModel();
    if (!selection)
        return kept;
    std::vector<int> selectedRows;
    for (const QItemSelectionRange &range : selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            selectedRows.push_back(row);
    }
    // A selection can hold overlapping ranges. Sorting and removing repeats gives each row once:
    // ranges 2–4 and 3–5 give 2, 3, 4, 5.
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    for (int row : selectedRows) {
        const QString key = keyOfGridRow(rows, row, keyColumn);
        if (!key.isEmpty())
            kept.selected.append(key);
    }
    const QModelIndex current = grid.currentIndex();
    if (current.isValid()) {
        kept.current = keyOfGridRow(rows, current.row(), keyColumn);
        kept.currentColumn = current.column();
    }
    return kept;
}

// The first column the grid shows, for a current row without a column of its own.
int firstShownGridColumn(const QTableView &grid)
{
    const QHeaderView *header = grid.horizontalHeader();
    // Walks the visual order, so a moved column counts where the user sees it. Falls back to
    // column 0 when every column is hidden.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            return column;
    }
    return 0;
}

// The rows of the keys, reading more rows of the grid's model until each is found.
QHash<QString, int> rowsOfKeptKeys(QTableView &grid, const QSqlQueryModel &rows, int keyColumn,
                                   const KeptGridRows &kept)
{
    QHash<QString, int> found;
    QSet<QString> wanted(kept.selected.cbegin(), kept.selected.cend());
    if (!kept.current.isEmpty())
        wanted.insert(kept.current);
    QAbstractItemModel *model = grid.model();
    int row = 0;
    // Stops once every wanted key has a row.
    while (found.size() < wanted.size()) {
        if (row >= rows.rowCount()) {
            if (!model->canFetchMore(QModelIndex()))
                break;
            model->fetchMore(QModelIndex());
            // fetchMore may add no rows even where canFetchMore said yes; the search then ends
            // with what was found, and keys gone after the reload are let go.
            if (row >= rows.rowCount())
                break;
        }
        const QString key = keyOfGridRow(rows, row, keyColumn);
        // The first row with a key wins; a repeat of that key further down is not taken.
        if (wanted.contains(key) && !found.contains(key))
            found.insert(key, row);
        ++row;
    }
    return found;
}

} // namespace

void ReloadKeepingSelectedRows(QTableView &grid, const QSqlQueryModel &rows,
                               const QString &keyField, const std::function<void()> &reload)
{
    // The key column is looked up both before and after the reload, since the reload may change
    // the query's fields or their order.
    const int keyColumnBefore = rows.record().indexOf(keyField);
    const KeptGridRows kept = keyColumnBefore >= 0 && grid.model()
                                  ? keptGridRowsOf(grid, rows, keyColumnBefore)
                                  : KeptGridRows();
    reload();
    const int keyColumn = rows.record().indexOf(keyField);
    QItemSelectionModel *selection = grid.selectionModel();
    QAbstractItemModel *model = grid.model();
    // Nothing is restored when the key field is gone, the grid lacks a model or selection model,
    // or nothing was kept; the reload's own selection then stands.
    if (keyColumn < 0 || !selection || !model
        || (kept.selected.isEmpty() && kept.current.isEmpty()))
        return;
    const QHash<QString, int> found = rowsOfKeptKeys(grid, rows, keyColumn, kept);
    std::vector<int> selectedRows;
    for (const QString &key : kept.selected) {
        if (found.contains(key))
            selectedRows.push_back(found.value(key));
    }
    // When neither a selected key nor the current key was found, the reload's selection is left as
    // is. This also guarantees that selectedRows.front() below is only read when the list holds a
    // row.
    if (selectedRows.empty() && !found.contains(kept.current))
        return;
    std::sort(selectedRows.begin(), selectedRows.end());
    // Neighbouring rows in one range each.
    QItemSelection again;
    const int lastColumn = model->columnCount() - 1;
    // Runs of consecutive rows become one range across every column: rows 3, 4, 5, 9 give ranges
    // 3–5 and 9–9.
    for (std::size_t first = 0; first < selectedRows.size();) {
        std::size_t last = first;
        while (last + 1 < selectedRows.size() && selectedRows[last + 1] == selectedRows[last] + 1)
            ++last;
        again.select(model->index(selectedRows[first], 0),
                     model->index(selectedRows[last], lastColumn));
        first = last + 1;
    }
    // Without the current key found, the first selected row becomes current.
    const int currentRow = found.contains(kept.current) ? found.value(kept.current)
                                                        : selectedRows.front();
    const int column = kept.currentColumn >= 0 && kept.currentColumn <= lastColumn
                           ? kept.currentColumn
                           : firstShownGridColumn(grid);
    const QModelIndex current = model->index(currentRow, column);
    // NoUpdate moves the current index without touching the selection; the next call then replaces
    // the whole selection with the kept rows.
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(again, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid.scrollTo(current);
}

void AllowSelectingManyRows(QTableView &grid)
{
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A property on the grid marks the filter as installed. Calling this again only sets the
    // selection mode and does not add a second filter.
    constexpr const char *Installed = "telvoroSelectAllReadsEveryRow";
    if (grid.property(Installed).toBool())
        return;
    grid.setProperty(Installed, true);
    // The filter is parented to the grid and is deleted with it.
    grid.installEventFilter(new SelectAllReadsEveryRow(&grid));
}

void ReadAllGridRows(QTableView &grid)
{
    allRowsRead(grid);
}

int HighlightedGridRow(const QTableView &grid)
{
    // -1 when no index is current.
    const int current = grid.currentIndex().row();
    const QItemSelectionModel *selection = grid.selectionModel();
    if (!selection)
        return current;
    QSet<int> highlighted;
    for (const QItemSelectionRange &range : selection->selection()) {
        if (current >= range.top() && current <= range.bottom())
            return current;
        // Counting stops at two rows, enough to tell one highlighted row from several.
        for (int row = range.top(); row <= range.bottom() && highlighted.size() < 2; ++row)
            highlighted.insert(row);
    }
    // Example: current row 7 after a Ctrl click let it go, with only row 3 selected, gives 3. With
    // rows 3 and 5 selected, it gives 7.
    return highlighted.size() == 1 ? *highlighted.cbegin() : current;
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
    // The range names only column 0; the Rows flag widens it, so Toggle flips each row's selection
    // across its whole width.
    const QItemSelection all(model->index(0, 0), model->index(model->rowCount() - 1, 0));
    grid.selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void GridRangeSelection::mouseUp(QTableView &grid, Qt::MouseButton button,
                                 Qt::KeyboardModifiers modifiers)
{
    QAbstractItemModel *model = grid.model();
    if (button != Qt::LeftButton || !model || model->rowCount() == 0)
        return;
    // With no current index the row counts as 0.
    const int row = std::max(0, grid.currentIndex().row());
    // A Shift release with an anchor selects from the anchor through the current row, in either
    // direction. The anchor is then forgotten, so the next plain release sets a new one.
    if (m_anchorRow && modifiers.testFlag(Qt::ShiftModifier)) {
        const int first = std::min(*m_anchorRow, row);
        const int last = std::max(*m_anchorRow, row);
        // Skips the select when the range reaches past the model's rows now, e.g. after a reload
        // with fewer rows.
        if (last < model->rowCount() && grid.selectionModel())
            grid.selectionModel()->select(
                QItemSelection(model->index(first, 0), model->index(last, 0)),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_anchorRow.reset();
        return;
    }
    m_anchorRow = row;
}
