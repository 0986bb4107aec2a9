#pragma once

#include <QList>
#include <QString>

#include <utility>

class QAbstractItemModel;
class QTableView;
class QWidget;

// A read-only grid of whole rows, one selected at a time.
QTableView *NewGrid(const QString &objectName, QWidget *parent);
// Shows the model's columns named in `columns` (field, title) under their titles and hides
// the others, again after every reload of the model. The model may be a proxy of the query.
void ShowGridColumns(QTableView *grid, QAbstractItemModel *model,
                     const QList<std::pair<QString, QString>> &columns);
