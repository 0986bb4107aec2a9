/*
 * Shows statistics datasets in table grids and keeps each dataset's current row in step with its
 * grid. ShowDatasetInGrid lays out the columns and connects the grid's selection model once, so
 * that a change of current row is mapped through any proxies to a dataset row. It then selects the
 * first row. A grid that a detail grid follows carries a named DetailsOfCurrentRow child, made by
 * FollowCurrentRowWithDetails, whose callback runs after each such change and when the grid is
 * left empty.
 */
#include "sales/statistics/statistics_grids.h"

#include "data/dataset.h"
#include "platform/vcl/data_grid.h"

#include <QAbstractProxyModel>
#include <QItemSelectionModel>
#include <QTableView>

#include <functional>
#include <utility>

namespace {

// The selection model whose current row the grid already passes on.
constexpr const char *TrackedSelectionProperty = "telvoroTrackedSelection";

// Turns the static (field, title) pairs into QStrings, reading fields as Latin-1 and titles as
// UTF-16, and keeps the listed order.
GridColumnTitles titles(std::initializer_list<std::pair<const char *, const char16_t *>> list)
{
    GridColumnTitles columns;
    for (const auto &[field, title] : list)
        columns.append({QString::fromLatin1(field), QString::fromUtf16(title)});
    return columns;
}

// The row of the dataset's model that a grid row shows, through any proxy.
int sourceRow(const QTableView *grid, const QModelIndex &index)
{
    // Walks the chain of proxy models from the grid's own model downward, mapping the index at
    // each step. The first model that is not a proxy ends the walk, so a grid that shows the
    // dataset's model directly returns the row unchanged.
    QModelIndex source = index;
    for (auto *model = grid->model(); const auto *proxy =
                                          qobject_cast<const QAbstractProxyModel *>(model);
         model = proxy->sourceModel())
        source = proxy->mapToSource(source);
    return source.row();
}

// What a detail grid loads for the grid it follows, kept on that grid.
class DetailsOfCurrentRow final : public QObject {
public:
    // The grid is the parent, so the grid deletes this object; the fixed object name is how
    // showFor finds it.
    DetailsOfCurrentRow(QTableView *grid, std::function<void()> show)
        : QObject(grid), m_show(std::move(show))
    {
        setObjectName(QString::fromLatin1(Name));
    }

    static constexpr const char *Name = "telvoroDetailsOfCurrentRow";

    // Runs the grid's details, when a detail grid follows it.
    static void showFor(const QTableView *grid)
    {
        // The class has no Q_OBJECT, so it is looked up by name among the direct children only and
        // confirmed with dynamic_cast. A grid with no follower runs nothing.
        const auto *details = dynamic_cast<const DetailsOfCurrentRow *>(grid->findChild<QObject *>(
            QString::fromLatin1(Name), Qt::FindDirectChildrenOnly));
        if (details)
            details->m_show();
    }

private:
    std::function<void()> m_show;
};

void trackCurrentRow(QTableView *grid, TDataset &dataset)
{
    // A grid without a selection model stays untracked. The property remembers the selection model
    // that is already connected, so repeated ShowDatasetInGrid calls connect it once and each
    // change runs the handler once; a different selection model gets its own connection.
    QItemSelectionModel *selection = grid->selectionModel();
    if (!selection
        || grid->property(TrackedSelectionProperty).value<QObject *>() == selection)
        return;
    grid->setProperty(TrackedSelectionProperty, QVariant::fromValue<QObject *>(selection));
    // The handler captures the dataset by reference, so the dataset must outlive the grid's
    // selection model. It moves the dataset first and runs the details after, so the detail loader
    // reads the new current row.
    QObject::connect(selection, &QItemSelectionModel::currentRowChanged, grid,
                     [grid, &dataset](const QModelIndex &current) {
                         if (!current.isValid())
                             return;
                         dataset.setCurrentRow(sourceRow(grid, current));
                         DetailsOfCurrentRow::showFor(grid);
                     });
}

} // namespace

const GridColumnTitles &BillColumns()
{
    // Built on first use and then kept, so the returned reference stays valid for the whole run.
    static const GridColumnTitles columns = titles({
        {"fdid", u"单号"},
        {"isqk", u"欠款"},
        {"xffs", u"消费方式"},
        {"czy", u"会员名称"},
        {"xfrq", u"消费时间"},
        {"xfje", u"消费金额"},
        {"xjje", u"现金付款金额"},
        {"fkfs", u"储值卡付款金额"},
        {"dzhje", u"实收金额"},
        {"sdjf", u"找补"},
        {"jetype", u"付款类型"},
        {"czy1", u"操作员"},
        {"bz", u"备注"},
    });
    return columns;
}

const GridColumnTitles &BillLineColumns()
{
    // spid stays hidden: it is read, not shown.
    static const GridColumnTitles columns = titles({
        {"xfid", u"单号"},
        {"sj", u"时间"},
        {"spmc", u"商品名称"},
        {"sl", u"商品数量"},
        {"dj", u"商品单价"},
        {"hjje", u"金额"},
        {"dzl", u"折扣"},
        {"bz", u"备注"},
    });
    return columns;
}

const GridColumnTitles &PointsColumns()
{
    static const GridColumnTitles columns = titles({
        {"fdid", u"会员序号"},
        {"hymc", u"会员名称"},
        {"jftype", u"积分类型"},
        {"sjjf", u"积分"},
        {"jfje", u"消费金额"},
        {"jfrq", u"积分时间"},
        {"bz", u"备注"},
    });
    return columns;
}

const GridColumnTitles &LedgerColumns()
{
    static const GridColumnTitles columns = titles({
        {"hykh", u"会员卡号"},
        {"hymc", u"会员名称"},
        {"khrq", u"充值时间"},
        {"czlx", u"充值方式"},
        {"czje", u"充值金额"},
        {"sjje", u"实际充值金额"},
        {"oldje", u"充值前金额"},
        {"bz", u"备注"},
    });
    return columns;
}

const GridColumnTitles &GoodsQuantityColumns()
{
    static const GridColumnTitles columns = titles({{"spmc", u"商品名称"}, {"ss", u"商品销售数量"}});
    return columns;
}

const GridColumnTitles &GoodsAmountColumns()
{
    static const GridColumnTitles columns = titles({{"spmc", u"商品名称"}, {"ss", u"商品销售额"}});
    return columns;
}

void ShowDatasetInGrid(QTableView *grid, TDataset &dataset, const GridColumnTitles &columns)
{
    // Order matters: the columns come first and tracking second, so that selecting row 0
    // afterwards reaches the dataset through the handler.
    ShowGridColumnsInOrder(grid, dataset.model(), columns);
    trackCurrentRow(grid, dataset);
    // The dataset is set to row 0 directly as well, in case selecting row 0 raises no current-row
    // change.
    dataset.setCurrentRow(0);
    SelectGridRow(grid, 0);
    // No row to follow: the details of none.
    if (!grid->currentIndex().isValid())
        DetailsOfCurrentRow::showFor(grid);
}

void FollowCurrentRowWithDetails(QTableView *grid, std::function<void()> showDetails)
{
    // The grid takes ownership as parent; no other pointer to the object is kept.
    new DetailsOfCurrentRow(grid, std::move(showDetails));
}

void SelectGridRow(QTableView *grid, int row)
{
    // A missing model, a negative row or a row at or past rowCount selects nothing. With a 3-row
    // model, only rows 0 to 2 are selected.
    if (grid->model() && row >= 0 && row < grid->model()->rowCount())
        grid->selectRow(row);
}
