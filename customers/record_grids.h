#pragma once

#include <QIdentityProxyModel>

#include <utility>
#include <vector>

class QAbstractItemModel;
class QSqlQueryModel;
class QTableView;

// Shows only the named columns of the query in the grid, under their captions, in the
// query's order.
void ShowGridColumns(QTableView &grid, QSqlQueryModel &model,
                     const std::vector<std::pair<const char *, const char16_t *>> &columns);

// The call records drawn by their kind: missed red, incoming green, outgoing blue.
class CallRecordColours : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
