// The column fit of a grid as a reload runs it: 1,000 and 100,000 rows of a shop's list (card
// numbers, names, barcodes, amounts, times, remarks) in a grid that draws its selected row
// bold, the model reset and the fit that follows it in the event loop; and as paging through
// a list of 100,000 rows read a page of rows at a time runs it, per Page Down.
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/selection_sized_delegate.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>

#include <benchmark/benchmark.h>

#include <time.h>

namespace {

// The processor time the program has used, in milliseconds.
double processorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The rows all at once, or `page` at a time as a query reads them, another page each time the
// grid is scrolled to its end.
class ShopList : public QAbstractTableModel {
public:
    explicit ShopList(int rows, int page = 0)
        : m_rows(rows), m_page(page), m_fetched(page > 0 ? qMin(page, rows) : rows)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_fetched;
    }
    int columnCount(const QModelIndex & = {}) const override { return 10; }
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_fetched < m_rows;
    }
    void fetchMore(const QModelIndex &parent) override
    {
        if (!canFetchMore(parent))
            return;
        const int more = qMin(m_page, m_rows - m_fetched);
        beginInsertRows({}, m_fetched, m_fetched + more - 1);
        m_fetched += more;
        endInsertRows();
    }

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
    int m_page;
    int m_fetched;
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

// Shows the list in the grid, its selected row bold, with the column fit or without it; the
// first row selected.
void ShowList(QTableView &grid, ShopList &list, bool fitted)
{
    grid.setItemDelegate(new BoldSelectedRow(&grid));
    grid.setModel(&list);
    if (fitted)
        FitGridColumns(grid);
    grid.resize(1300, 600);
    grid.show();
    QCoreApplication::processEvents();
    grid.selectRow(0);
}

// Reloads a list of state.range(0) rows into a grid showing its selected row bold, with the
// column fit or, for comparison, without it.
void Reload(benchmark::State &state, bool fitted)
{
    ShopList list(static_cast<int>(state.range(0)));
    QTableView grid;
    ShowList(grid, list, fitted);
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

// Pages down a list of 100,000 rows read 256 at a time, one Page Down through the event loop
// per iteration, with the column fit or without it; from the top again at the list's end.
void Page(benchmark::State &state, bool fitted)
{
    ShopList list(100000, 256);
    QTableView grid;
    ShowList(grid, list, fitted);
    const auto press = [&grid](int key, Qt::KeyboardModifiers modifiers) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(&grid, new QKeyEvent(type, key, modifiers));
        QCoreApplication::processEvents();
    };
    // The slowest Page Down, in processor time: what a stall would show.
    double slowest = 0;
    for (auto _ : state) {
        const double start = processorMilliseconds();
        const int row = grid.currentIndex().row();
        press(Qt::Key_PageDown, Qt::NoModifier);
        if (grid.currentIndex().row() == row)
            press(Qt::Key_Home, Qt::ControlModifier);
        benchmark::DoNotOptimize(grid.columnWidth(1));
        slowest = std::max(slowest, processorMilliseconds() - start);
    }
    state.counters["rows"] = list.rowCount();
    state.counters["slowest_ms"] = slowest;
}

void PageDownAndFit(benchmark::State &state) { Page(state, true); }
BENCHMARK(PageDownAndFit)->Unit(benchmark::kMicrosecond);

void PageDownWithoutFit(benchmark::State &state) { Page(state, false); }
BENCHMARK(PageDownWithoutFit)->Unit(benchmark::kMicrosecond);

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
