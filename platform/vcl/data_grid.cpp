#include "platform/vcl/data_grid.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace {

// The query under any proxies, whose record names the columns.
const QSqlQueryModel *queryModelOf(const QAbstractItemModel *model)
{
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    return qobject_cast<const QSqlQueryModel *>(model);
}

void applyColumns(QTableView *grid, QAbstractItemModel *model,
                  const QList<std::pair<QString, QString>> &columns)
{
    const QSqlQueryModel *queryModel = queryModelOf(model);
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString field = queryModel ? queryModel->record().fieldName(column) : QString();
        bool shown = false;
        for (const auto &[name, title] : columns) {
            if (field.compare(name, Qt::CaseInsensitive) == 0) {
                model->setHeaderData(column, Qt::Horizontal, title);
                shown = true;
            }
        }
        grid->setColumnHidden(column, !shown);
    }
}

} // namespace

QTableView *NewGrid(const QString &objectName, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void ShowGridColumns(QTableView *grid, QAbstractItemModel *model,
                     const QList<std::pair<QString, QString>> &columns)
{
    if (grid->model() == model)
        return;
    grid->setModel(model);
    QObject::connect(model, &QAbstractItemModel::modelReset, grid,
                     [grid, model, columns] { applyColumns(grid, model, columns); });
    applyColumns(grid, model, columns);
}
