#pragma once

#include <Qt>

#include <functional>
#include <optional>

class QSqlQueryModel;
class QString;
class QTableView;

// Whole-row selection commands of a grid with several rows selectable.

// Lets the user select several rows; the select-all key (Ctrl+A) then reads every row of
// the model first, so that a command on the selection sees all of them.
void AllowSelectingManyRows(QTableView &grid);
// Reads every row of the grid's model, where it reads its rows a part at a time.
void ReadAllGridRows(QTableView &grid);
// The row a command on one row acts on: the row highlighted alone where the current row is
// not highlighted (a Ctrl click let it go), else the current row; -1 without either.
int HighlightedGridRow(const QTableView &grid);
// Reads every row of the grid's model and selects them all.
void SelectAllGridRows(QTableView &grid);
// Reads every row and flips the selection of each.
void InvertGridRows(QTableView &grid);

// Runs `reload` (a sort: the same rows in another order), then selects again the rows that
// were selected, found by their value of `keyField` in `rows`, the query whose rows the grid
// shows one for one; the row that was current is current again, in view. Rows are read until
// every key is found or none are left; a key no longer there is let go.
void ReloadKeepingSelectedRows(QTableView &grid, const QSqlQueryModel &rows,
                               const QString &keyField, const std::function<void()> &reload);

// Mouse releases on a grid: a plain release sets the anchor at the current row, a Shift
// release then also selects every row from the anchor to the current one and forgets it.
class GridRangeSelection {
public:
    void mouseUp(QTableView &grid, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

private:
    std::optional<int> m_anchorRow;
};
