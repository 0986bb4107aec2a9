#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QAbstractItemModel;
class QTableView;
class QWidget;

// A read-only grid of whole rows, one selected at a time, its columns fitted to what they hold
// (FitGridColumns). The keys that move the current row (arrows, Page Up/Down, Home/End, with
// Ctrl or without) move the highlight with it, also once several rows are selectable
// (AllowSelectingManyRows); Shift with a key extends the selection. While whole rows are
// selected, Home and End go to the first and the last row, in the same column. Ctrl+End, and
// End in whole rows, read every row of the model and go to the last.
QTableView *NewGrid(const QString &objectName, QWidget *parent);
// Runs `show` with the grid's highlighted row (HighlightedGridRow, -1 for none) now and each
// time that row may have moved: a click, a key, a change of the selection, a reload of the
// model, and for a grid NewGrid made, another model. For what a window shows beside a grid
// about its row, which so tells about the row a command would take.
void FollowHighlightedGridRow(QTableView *grid, std::function<void(int row)> show);
// Shows the model's columns named in `columns` (field, title) under their titles and hides
// the others, again after every reload of the model. The model may be a proxy of the query.
// The columns are fitted to what they hold (FitGridColumns).
void ShowGridColumns(QTableView *grid, QAbstractItemModel *model,
                     const QList<std::pair<QString, QString>> &columns);
// As ShowGridColumns, with the named columns also placed in the order given.
void ShowGridColumnsInOrder(QTableView *grid, QAbstractItemModel *model,
                            const QList<std::pair<QString, QString>> &columns);
// Titles a column of a grid's model (the query or a proxy of it), rows or none.
void SetGridColumnTitle(QAbstractItemModel *model, int column, const QString &title);
// The grid's own columns (model columns), in the order the grid shows them, hidden ones
// included: those ShowGridColumns named, or every column of a grid set up otherwise.
QList<int> GridColumns(const QTableView *grid);
// The field of one of the grid's own columns (a model column, as a title click names it);
// empty for a column the grid does not show as its own or one without a field.
QString GridColumnField(const QTableView *grid, int column);
