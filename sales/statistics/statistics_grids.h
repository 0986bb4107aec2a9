#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QTableView;
class TDataset;

using GridColumnTitles = QList<std::pair<QString, QString>>;

// The columns (field, title) of the statistics grids, in their order.
const GridColumnTitles &BillColumns();
const GridColumnTitles &BillLineColumns();
const GridColumnTitles &PointsColumns();
const GridColumnTitles &LedgerColumns();
const GridColumnTitles &GoodsQuantityColumns();
const GridColumnTitles &GoodsAmountColumns();

// Shows the dataset in the grid with those columns; the grid's current row becomes the
// dataset's current row, and the first row is selected.
void ShowDatasetInGrid(QTableView *grid, TDataset &dataset, const GridColumnTitles &columns);
// From now on a detail grid follows the grid: whenever the grid's current row changes (a
// click, a key, a reload), after the dataset's current row followed it, and when
// ShowDatasetInGrid leaves the grid empty, `showDetails` runs.
void FollowCurrentRowWithDetails(QTableView *grid, std::function<void()> showDetails);
// Selects the row (nothing for a row outside the grid).
void SelectGridRow(QTableView *grid, int row);
