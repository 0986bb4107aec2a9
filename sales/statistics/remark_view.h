#pragma once

#include <QString>

class QTableView;
class QWidget;
class TDataset;

// "备注信息查看": the remark (BZ) of the dataset's current row in the memo dialog; "保存修改"
// stores the trimmed text in that row of the table, found by its ID, and reopens the dataset
// on the same row. Without a current row nothing happens. True when a remark was stored.
bool ShowRowRemark(QWidget *owner, TDataset &dataset, const QString &table);

// The same for the grid that shows the dataset, which then selects the row again. A failed
// write is reported.
void ShowGridRemark(QTableView *grid, TDataset &dataset, const QString &table);

// A double click on the grid shows the remark of its dataset's current row.
void AttachRemarkView(QTableView *grid, TDataset &dataset, const QString &table);
