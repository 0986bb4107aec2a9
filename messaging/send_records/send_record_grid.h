#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;
class QTableView;

// One shown column of a record grid: the field, its title and its width.
struct RecordColumn {
    QString field;
    QString title;
    int width = 0;
};

// Shows only the named fields of the model, in the given order, under their titles and
// widths, again after every reload of the model.
void ShowRecordColumns(QTableView *grid, QAbstractItemModel *model,
                       const QList<RecordColumn> &columns);
// The grid's current row; the first row when none is current; -1 when the grid is empty.
int CurrentRecordRow(QTableView *grid);
// How many rows are selected.
int SelectedRecordCount(QTableView *grid);
