#pragma once

#include <QString>

class QTableView;

// Writes the grid's visible columns (titles in bold in row 1, then one row per record, texts
// trimmed) to an .xlsx file the user names, with a worksheet named after the title. Grid
// column i (GridColumns order, from 0) fills worksheet column i + 1, so a hidden column
// leaves its worksheet column empty. A column whose model names the kind of its values
// (GridValueKindRole) has them written as numbers, amounts or dates that a spreadsheet can
// sum and sort; other columns hold their texts as shown. Each column is as wide as its widest
// text. False when the command must stop there (empty grid, failed write), so the caller
// writes no log line; true otherwise, also when the user cancelled the save dialog.
bool ExportGridToExcel(QTableView *grid, const QString &title);
// The same, with the data cells of grid column 0 (row numbers) left empty; its title stays.
bool ExportGridToExcelSkipFirstColumn(QTableView *grid, const QString &title);
// The same, with only the grid's first `count` columns.
bool ExportFirstGridColumnsToExcel(QTableView *grid, const QString &title, int count);
