/*
 * Hides every column of a SQL query grid except the listed ones, gives those their captions and
 * fits the column widths. It then re-applies the same choice after each reset of the model. The
 * grid stores the model it was set up for in a dynamic property, so repeated calls with that model
 * connect the reset handler only once. CallRecordColours passes every role through except the text
 * colour, which it picks from the row's ztype text.
 */
#include "customers/record_grids.h"

#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_column_fit.h"

#include <QColor>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace {

using GridColumnList = std::vector<std::pair<const char *, const char16_t *>>;

// Hides all columns first, then shows the listed ones. A column the query has but the list omits
// stays hidden, and a listed name the query lacks is skipped without error.
void applyColumns(QTableView &grid, QSqlQueryModel &model, const GridColumnList &columns)
{
    const QSqlRecord record = model.record();
    for (int column = 0; column < record.count(); ++column)
        grid.setColumnHidden(column, true);
    for (const auto &[name, caption] : columns) {
        const int column = record.indexOf(QString::fromLatin1(name));
        if (column < 0)
            continue;
        grid.setColumnHidden(column, false);
        // Titles are set by column index on the grid's own model, so they follow wherever the name
        // was found in the record.
        SetGridColumnTitle(grid.model(), column, QString::fromUtf16(caption));
    }
}

} // namespace

void ShowGridColumns(QTableView &grid, QSqlQueryModel &model, const GridColumnList &columns)
{
    applyColumns(grid, model, columns);
    FitGridColumns(grid);
    // A reload resets the header: its titles and hidden columns come back with the next one.
    const QVariant applied = grid.property("telvoroRecordGridModel");
    // A second call with the same model returns here, after applying its own list once. The reset
    // handler keeps the list copied by the first call, so the next reload brings that list back.
    if (applied.value<QObject *>() == &model)
        return;
    grid.setProperty("telvoroRecordGridModel", QVariant::fromValue<QObject *>(&model));
    // The grid is the context object, so the connection ends when the grid is destroyed. A reset
    // re-applies visibility and titles but does not fit the widths again.
    QObject::connect(&model, &QAbstractItemModel::modelReset, &grid,
                     [&grid, &model, columns] { applyColumns(grid, model, columns); });
}

QVariant CallRecordColours::data(const QModelIndex &index, int role) const
{
    // Only the foreground role is changed; every other role, including display text, comes
    // unaltered from the source.
    if (role != Qt::ForegroundRole)
        return QIdentityProxyModel::data(index, role);
    const auto *query = qobject_cast<const QSqlQueryModel *>(sourceModel());
    if (!query)
        return QVariant();
    // Without a QSqlQueryModel source or a ztype column there is no colour, and the view uses its
    // default.
    const int kindColumn = query->record().indexOf(QStringLiteral("ztype"));
    if (kindColumn < 0)
        return QVariant();
    const QString kind =
        QIdentityProxyModel::data(index.siblingAtColumn(kindColumn), Qt::DisplayRole)
            .toString();
    // Any ztype text other than these three leaves the row in the default colour.
    if (kind == QStringLiteral("未接"))
        return QColor(Qt::red);
    if (kind == QStringLiteral("来电"))
        return QColor(Qt::darkGreen);
    if (kind == QStringLiteral("去电"))
        return QColor(Qt::blue);
    return QVariant();
}
