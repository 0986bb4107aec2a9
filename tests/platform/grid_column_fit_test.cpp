#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/grid_free_text_role.h"
#include "platform/vcl/selection_sized_delegate.h"
#include "tests/support/cut_grid_texts.h"
#include "tests/support/paged_rows.h"
#include "tests/support/queued_input.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Draws the selected row bold, as the bill and call lists do.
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

// A resize or a reload reaches the grid's view over a few turns of the event loop.
void settle()
{
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
}

bool anyText(const QString &text)
{
    return !text.isEmpty();
}

const QStringList Titles = {QStringLiteral("会员卡号"), QStringLiteral("数量"),
                            QStringLiteral("商品名称"), QStringLiteral("备注"),
                            QStringLiteral("条形码"),   QStringLiteral("时间")};
enum Column { Card, Count, Name, Remark, Barcode, Time };

// A company as it is registered: a name of 28 characters, to be shown whole.
const QString LongName = QStringLiteral("深圳市宝安区福永街道华南国际电子商贸物流中心有限责任公司");

const QString LongRemark = QStringLiteral("顾客要求周末送货上门，地址在城东新区花园小区三栋二单元，"
                                          "到了先打电话，门口有狗请注意，另附赠品两份");

// A grid under a style sheet that sets its font and pads its cells, drawing its selected row
// bold, in a window of a laptop's width; rows arrive after it is shown.
class GridColumnFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.setStyleSheet(QStringLiteral(
            "QTableView { font: 15px; } QTableView::item { padding: 0 6px; }"
            "QHeaderView::section { padding: 0 8px; }"));
        auto *layout = new QVBoxLayout(&m_window);
        m_grid = new QTableView(&m_window);
        m_grid->setItemDelegate(new BoldSelectedRow(m_grid));
        m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_grid->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(m_grid);
        setTitles();
        m_grid->setModel(&m_model);
        FitGridColumns(*m_grid);
        m_window.resize(1100, 300);
        m_window.show();
        settle();
    }

    // The titles, the remarks named free text as the schema names them.
    void setTitles()
    {
        m_model.setHorizontalHeaderLabels(Titles);
        m_model.setHeaderData(Remark, Qt::Horizontal, true, GridFreeTextRole);
    }

    // The list loaded again from the start, as a click on a group reloads it.
    void reload()
    {
        m_model.clear();
        setTitles();
        addRow();
    }

    void addRow(const QString &remark = QString(), int number = 1, const QString &name = {})
    {
        const QString goods =
            name.isEmpty() ? QStringLiteral("高端定制会员礼品套装特级红茶%1").arg(number) : name;
        m_model.appendRow({new QStandardItem(QStringLiteral("HY2026121500000%1").arg(number % 10)),
                           new QStandardItem(QString::number(number)),
                           new QStandardItem(goods),
                           new QStandardItem(remark),
                           new QStandardItem(QStringLiteral("6901234567892")),
                           new QStandardItem(QStringLiteral("2026-12-15 23:58:58"))});
    }

    // The cells drawn cut, with the first row selected (bold) as a click selects it.
    QStringList cutWithFirstRowSelected()
    {
        m_grid->selectRow(0);
        settle();
        return CutGridTexts(*m_grid, anyText);
    }

    int viewportWidth() const { return m_grid->viewport()->width(); }

    // The right edge of a column in the grid's view.
    int rightEdge(int column) const
    {
        const QHeaderView *header = m_grid->horizontalHeader();
        return header->sectionViewportPosition(column) + header->sectionSize(column);
    }

    int character() const { return m_grid->fontMetrics().horizontalAdvance(u'汉'); }

    // A drag of the title's right border by `by` pixels, as the user widens or narrows a
    // column.
    void dragBorder(int column, int by)
    {
        const QPoint from(rightEdge(column) - 1, 5);
        QueuedMouseDrag(m_grid->horizontalHeader()->viewport(), from, from + QPoint(by, 0));
        settle();
    }

    QWidget m_window;
    QTableView *m_grid = nullptr;
    QStandardItemModel m_model;
};

TEST_F(GridColumnFit, ColumnsAreAsWideAsTheirTitlesAndValuesAndTheLastReachesTheEdge)
{
    // Another handler of the same rows gives a column a narrow width of its own first.
    QObject::connect(&m_model, &QAbstractItemModel::rowsInserted, m_grid,
                     [this] { m_grid->setColumnWidth(Time, 40); });
    for (int row = 0; row < 3; ++row)
        addRow(QString(), row + 7);
    settle();

    const QStringList cut = cutWithFirstRowSelected();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    // A short number keeps to its title; the room left goes to the last column of texts, not
    // to the numbers, the barcodes or the times after it.
    EXPECT_EQ(m_grid->columnWidth(Count), m_grid->horizontalHeader()->sectionSizeHint(Count));
    EXPECT_LT(m_grid->columnWidth(Count), m_grid->horizontalHeader()->defaultSectionSize());
    EXPECT_GT(m_grid->columnWidth(Remark), m_grid->horizontalHeader()->sectionSizeHint(Remark));
    EXPECT_EQ(rightEdge(Time), viewportWidth());
    EXPECT_FALSE(m_grid->horizontalScrollBar()->isVisible());
}

TEST_F(GridColumnFit, FreeTextTakesTheRoomLeftAndNeverPushesTheValuesOutOfView)
{
    addRow(LongRemark + LongRemark);
    addRow(QStringLiteral("回电"));
    settle();

    const QStringList cut = cutWithFirstRowSelected();
    ASSERT_EQ(cut.size(), 1) << cut.join(u'\n').toStdString();
    EXPECT_TRUE(cut.first().startsWith(QStringLiteral("0 %1:").arg(Remark)));
    EXPECT_EQ(rightEdge(Time), viewportWidth());

    // A narrower window narrows the free text, down to a few characters.
    m_window.resize(1000, 300);
    settle();
    EXPECT_EQ(rightEdge(Time), viewportWidth());
    EXPECT_TRUE(CutGridTexts(*m_grid, [](const QString &text) {
                    return !text.isEmpty() && !text.startsWith(LongRemark);
                }).isEmpty());
    // Where the values alone are wider than the grid, it scrolls and the free text gets a
    // short line.
    m_window.resize(500, 300);
    settle();
    EXPECT_TRUE(m_grid->horizontalScrollBar()->isVisible());
    EXPECT_EQ(m_grid->columnWidth(Remark), 24 * character());
}

// Where the grid scrolls sideways anyway, a free text gets the room its texts need, up to a
// short line, and never less than 100 px.
TEST_F(GridColumnFit, FreeTextInAGridThatScrollsGetsTheRoomItNeedsUpToAShortLine)
{
    struct Case {
        QString remark;
        int leastWidth;
        bool whole;
    };
    const QString medium = QStringLiteral("老顾客，每月初来买普洱茶");
    const QList<Case> cases = {
        {QStringLiteral("回电"), 100, true},
        {medium, m_grid->fontMetrics().horizontalAdvance(medium), true},
        {LongRemark, 24 * character(), false},
    };
    m_window.resize(500, 300);
    for (const Case &each : cases) {
        m_model.setRowCount(0);
        addRow(each.remark);
        settle();
        const QString what = each.remark.left(6);
        ASSERT_TRUE(m_grid->horizontalScrollBar()->isVisible()) << what.toStdString();
        EXPECT_GE(m_grid->columnWidth(Remark), each.leastWidth) << what.toStdString();
        EXPECT_LE(m_grid->columnWidth(Remark), qMax(100, 24 * character())) << what.toStdString();
        const QStringList cut = cutWithFirstRowSelected();
        EXPECT_EQ(cut.isEmpty(), each.whole) << what.toStdString() << cut.join(u'\n').toStdString();
    }
}

// A name is a value, whatever its length: it is whole where the window leaves room for the
// values, and the grid scrolls where it does not.
TEST_F(GridColumnFit, ALongNameIsWholeAndTheGridScrollsWhereTheValuesAreWider)
{
    addRow(QStringLiteral("回电"), 1, LongName);
    for (const auto &[width, scrolls] : {std::pair{1366, false}, std::pair{800, true}}) {
        m_window.resize(width, 300);
        settle();
        const QStringList cut = cutWithFirstRowSelected();
        EXPECT_TRUE(cut.isEmpty()) << width << cut.join(u'\n').toStdString();
        EXPECT_GE(m_grid->columnWidth(Remark), 100) << width;
        EXPECT_GE(rightEdge(Time), viewportWidth()) << width;
        EXPECT_EQ(m_grid->horizontalScrollBar()->isVisible(), scrolls) << width;
    }
}

TEST_F(GridColumnFit, AWidthTheUserDragsHoldsWiderOrNarrower)
{
    struct Case {
        Column column;
        int by;
    };
    // A number widened, a card number narrowed below what it holds, the time narrowed.
    for (const Case &each : {Case{Count, 60}, Case{Card, -50}, Case{Time, -40}}) {
        SCOPED_TRACE(Titles.at(each.column).toStdString());
        reload();
        settle();
        const int fitted = m_grid->columnWidth(each.column);
        dragBorder(each.column, each.by);
        const int dragged = m_grid->columnWidth(each.column);
        ASSERT_NEAR(dragged, fitted + each.by, 10);

        // New rows, rows gone, a reload, a wider and a narrower window.
        addRow(QString(), 2);
        m_model.setRowCount(1);
        reload();
        settle();
        m_window.resize(1300, 300);
        settle();
        m_window.resize(1100, 300);
        settle();
        EXPECT_EQ(m_grid->columnWidth(each.column), dragged);
        EXPECT_EQ(rightEdge(Time), viewportWidth());
    }
}

TEST_F(GridColumnFit, FollowsNewRowsAndAWiderFont)
{
    addRow();
    settle();
    m_model.setRowCount(0);
    addRow(QString(), 123456789);
    settle();
    EXPECT_TRUE(cutWithFirstRowSelected().isEmpty());

    m_window.setStyleSheet(QStringLiteral("QTableView { font: bold 22px; }"));
    settle();
    const QStringList cut = cutWithFirstRowSelected();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_F(GridColumnFit, KeepsHiddenColumnsTheSortAndTheSelection)
{
    for (int row = 0; row < 4; ++row)
        addRow(QString(), row);
    m_grid->setColumnHidden(Barcode, true);
    m_grid->setSortingEnabled(true);
    m_grid->sortByColumn(Count, Qt::DescendingOrder);
    m_grid->selectRow(2);
    const QString selected = m_model.index(2, Card).data().toString();
    m_window.resize(1000, 300);
    addRow(QString(), 9);
    settle();

    EXPECT_TRUE(m_grid->isColumnHidden(Barcode));
    EXPECT_LT(m_grid->columnWidth(Count), m_grid->horizontalHeader()->defaultSectionSize());
    EXPECT_EQ(rightEdge(Time), viewportWidth());
    EXPECT_EQ(m_grid->horizontalHeader()->hiddenSectionCount(), 1);
    EXPECT_EQ(m_grid->horizontalHeader()->sortIndicatorSection(), int(Count));
    EXPECT_EQ(m_grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    ASSERT_EQ(m_grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(m_grid->selectionModel()->selectedRows().first().siblingAtColumn(Card).data(),
              selected);
    EXPECT_EQ(m_model.columnCount(), Titles.size());
}

// A list of bills whose last row alone holds a long number.
class ManyRows : public QAbstractTableModel {
public:
    explicit ManyRows(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex & = {}) const override { return m_rows; }
    int columnCount(const QModelIndex & = {}) const override { return 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() == 1)
            return QStringLiteral("备注");
        return index.row() == m_rows - 1 ? LongNumber
                                         : QStringLiteral("XF2026121500%1").arg(index.row() % 1000);
    }

    static inline const QString LongNumber = QStringLiteral("XF2026121500001000000000000");

private:
    int m_rows;
};

TEST(GridColumnFitOfManyRows, MeasuresTheRowsInViewAndABoundedNumberMore)
{
    for (const int rows : {50, 100000}) {
        ManyRows model(rows);
        QTableView grid;
        grid.setModel(&model);
        FitGridColumns(grid);
        grid.resize(900, 300);
        grid.show();
        settle();
        const QStringList cut = CutGridTexts(grid, [](const QString &text) {
            return text.startsWith(QLatin1String("XF")) && text != ManyRows::LongNumber;
        });
        EXPECT_TRUE(cut.isEmpty()) << rows << cut.join(u'\n').toStdString();
        // The long number far down a long list is not measured; in a short one it is.
        const int longNumber = grid.fontMetrics().horizontalAdvance(ManyRows::LongNumber);
        EXPECT_EQ(grid.columnWidth(0) < longNumber, rows == 100000) << rows;
    }
}

// A list of members as a query reads it: a page of rows at first, another each time the grid
// is scrolled to its end. The first rows hold long names and large numbers, the later ones
// short ones; one row further down, the longest company name.
class PagedMembers : public PagedRows {
public:
    enum Column { Name, Company, Points, Spent, Remark, Columns };
    static constexpr int Page = 256;
    // In view once ctrl+End has fetched six pages.
    static constexpr int LongerRow = 6 * Page - 3;
    static inline const QString LongerCompany =
        QStringLiteral("广东省深圳市宝安区福永街道华南国际电子商贸物流中心有限责任公司");

    PagedMembers() : PagedRows(3000, Page) {}
    int columnCount(const QModelIndex & = {}) const override { return Columns; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const bool first = index.row() < 20;
        switch (index.column()) {
        case Name:
            return first ? QStringLiteral("欧阳慕容雪") : QStringLiteral("李四");
        case Company:
            if (index.row() == LongerRow)
                return LongerCompany;
            return first ? LongName : QStringLiteral("北京鑫源");
        case Points:
            return first ? QStringLiteral("1234567") : QStringLiteral("12");
        case Spent:
            return first ? QStringLiteral("119999.99") : QStringLiteral("5.00");
        default:
            return QStringLiteral("老顾客");
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == GridFreeTextRole)
            return section == Remark;
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringList{u"姓名"_qs, u"公司名称"_qs, u"积分"_qs, u"累积消费"_qs,
                               u"备注"_qs}
                .value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
};

// The scroll bar's handle, where the user takes it to drag it.
struct ScrollBarHandle : QScrollBar {
    static QRect of(const QScrollBar &bar)
    {
        QStyleOptionSlider option;
        (bar.*(&ScrollBarHandle::initStyleOption))(&option);
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                           QStyle::SC_ScrollBarSlider, &bar);
    }
};

// The grid's values drawn cut in the rows in view.
QStringList cutInView(QTableView &grid)
{
    const int top = grid.rowAt(0);
    int bottom = grid.rowAt(grid.viewport()->height() - 1);
    if (bottom < 0)
        bottom = grid.model()->rowCount() - 1;
    QStringList cut = CutGridTexts(grid, anyText);
    cut.removeIf([top, bottom](const QString &line) {
        bool isRow = false;
        const int row = line.section(u' ', 0, 0).toInt(&isRow);
        return isRow && (row < top || row > bottom);
    });
    return cut;
}

// Paged down and back with the keys or the scroll bar, a list whose later rows are shorter
// keeps the widths its first rows need, and widens for a longer row that comes into view;
// whatever rows are in view, their values are whole. A reload measures afresh.
TEST(GridColumnFitWhilePaging, ColumnsOnlyWidenUntilTheListIsReloaded)
{
    using Step = std::function<void(QTableView &)>;
    const auto key = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) -> Step {
        return [key, modifiers](QTableView &grid) { QueuedKey(&grid, key, modifiers); };
    };
    // The scroll bar's handle dragged to the bar's end or its start.
    const auto drag = [](bool toEnd) -> Step {
        return [toEnd](QTableView &grid) {
            QScrollBar &bar = *grid.verticalScrollBar();
            const QPoint from = ScrollBarHandle::of(bar).center();
            QueuedMouseDrag(&bar, from, QPoint(from.x(), toEnd ? bar.height() : 0));
        };
    };
    struct Case {
        const char *what;
        QList<Step> steps;
        bool reachesLongerRow;
    };
    const QList<Case> cases = {
        {"Page Down 40 times, ctrl+Home",
         QList<Step>(40, key(Qt::Key_PageDown)) << key(Qt::Key_Home, Qt::ControlModifier), false},
        {"the scroll bar to its end and back", {drag(true), drag(false)}, false},
        {"ctrl+End 6 times, ctrl+Home",
         QList<Step>(6, key(Qt::Key_End, Qt::ControlModifier))
             << key(Qt::Key_Home, Qt::ControlModifier),
         true},
    };
    const QList<int> valueColumns = {PagedMembers::Name, PagedMembers::Company,
                                     PagedMembers::Points, PagedMembers::Spent};
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        PagedMembers members;
        QWidget window;
        window.setStyleSheet(QStringLiteral("QTableView { font: 15px; }"
                                            "QTableView::item { padding: 0 6px; }"));
        auto *layout = new QVBoxLayout(&window);
        auto *grid = new QTableView(&window);
        grid->setItemDelegate(new BoldSelectedRow(grid));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        layout->addWidget(grid);
        grid->setModel(&members);
        FitGridColumns(*grid);
        window.resize(1100, 300);
        window.show();
        settle();
        const auto widths = [&] {
            QList<int> widths;
            for (const int column : valueColumns)
                widths << grid->columnWidth(column);
            return widths;
        };
        const QList<int> first = widths();
        ASSERT_TRUE(cutInView(*grid).isEmpty());

        // What went wrong at each step, with the first row in view.
        QStringList wrong;
        for (const Step &step : each.steps) {
            step(*grid);
            settle();
            const QString at = QStringLiteral("row %1: ").arg(grid->rowAt(0));
            for (const QString &cut : cutInView(*grid))
                wrong << at + cut;
            const QList<int> now = widths();
            for (int index = 0; index < now.size(); ++index) {
                if (now.at(index) < first.at(index))
                    wrong << at + QStringLiteral("column %1 narrowed to %2 px")
                                      .arg(valueColumns.at(index))
                                      .arg(now.at(index));
            }
        }
        EXPECT_TRUE(wrong.isEmpty()) << wrong.mid(0, 8).join(u'\n').toStdString();
        ASSERT_GT(members.rowCount(), PagedMembers::Page);
        EXPECT_EQ(grid->rowAt(0), 0);
        const int longer = grid->fontMetrics().horizontalAdvance(PagedMembers::LongerCompany);
        EXPECT_EQ(grid->columnWidth(PagedMembers::Company) > longer, each.reachesLongerRow);
        QList<int> expected = first;
        if (each.reachesLongerRow)
            expected[1] = grid->columnWidth(PagedMembers::Company);
        EXPECT_EQ(widths(), expected);

        members.reload();
        settle();
        EXPECT_EQ(widths(), first);
    }
}

} // namespace
