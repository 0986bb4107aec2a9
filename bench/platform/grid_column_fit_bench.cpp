// The column fit of a grid as a reload runs it: 1,000 and 100,000 rows of a shop's list (card
// numbers, names, barcodes, amounts, times, remarks) in a grid that draws its selected row
// bold, the model reset and the fit that follows it in the event loop.
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/selection_sized_delegate.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

class ShopList : public QAbstractTableModel {
public:
    explicit ShopList(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex & = {}) const override { return m_rows; }
    int columnCount(const QModelIndex & = {}) const override { return 10; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const int row = index.row();
        switch (index.column()) {
        case 0:
            return QString::number(row + 1);
        case 1:
            return QStringLiteral("HY20261215%1").arg(row, 6, 10, QChar(u'0'));
        case 2:
            return QStringLiteral("会员%1").arg(row % 977);
        case 3:
            return QStringLiteral("69%1").arg(row, 11, 10, QChar(u'0'));
        case 4:
            return QStringLiteral("高端定制礼品套装%1号").arg(row % 311);
        case 5:
            return QStringLiteral("%1.50").arg(row % 9999);
        case 6:
            return QString::number(row % 12);
        case 7:
            return QStringLiteral("2026-12-15 %1:%2:00")
                .arg(row % 24, 2, 10, QChar(u'0'))
                .arg(row % 60, 2, 10, QChar(u'0'));
        case 8:
            return QStringLiteral("XF2026121500%1").arg(row % 1000, 3, 10, QChar(u'0'));
        default:
            return row % 7 == 0 ? QStringLiteral("顾客要求周末送货上门，到了先打电话") : QString();
        }
    }

    // The remarks are free text.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == GridFreeTextRole)
            return section == 9;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    int m_rows;
};

class BoldSelectedRow : public SelectionSizedDelegate {
public:
    using SelectionSizedDelegate::SelectionSizedDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        SelectionSizedDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            option->font.setBold(true);
    }
};

// Reloads a list of state.range(0) rows into a grid showing its selected row bold, with the
// column fit or, for comparison, without it.
void Reload(benchmark::State &state, bool fitted)
{
    ShopList list(static_cast<int>(state.range(0)));
    QTableView grid;
    grid.setItemDelegate(new BoldSelectedRow(&grid));
    grid.setModel(&list);
    if (fitted)
        FitGridColumns(grid);
    grid.resize(1300, 600);
    grid.show();
    QCoreApplication::processEvents();
    grid.selectRow(0);
    for (auto _ : state) {
        list.reload();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(grid.columnWidth(1));
    }
}

void ReloadAndFit(benchmark::State &state) { Reload(state, true); }
BENCHMARK(ReloadAndFit)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void ReloadWithoutFit(benchmark::State &state) { Reload(state, false); }
BENCHMARK(ReloadWithoutFit)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
