#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/selection_sized_delegate.h"
#include "tests/support/cut_grid_texts.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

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
        m_model.setHorizontalHeaderLabels(Titles);
        m_grid->setModel(&m_model);
        FitGridColumns(*m_grid);
        m_window.resize(1100, 300);
        m_window.show();
        settle();
    }

    void addRow(const QString &remark = QString(), int number = 1)
    {
        m_model.appendRow({new QStandardItem(QStringLiteral("HY2026121500000%1").arg(number % 10)),
                           new QStandardItem(QString::number(number)),
                           new QStandardItem(QStringLiteral("高端定制会员礼品套装特级红茶%1").arg(number)),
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

    // A drag of the title's right border by `by` pixels, as the user widens a column.
    void dragBorder(int column, int by)
    {
        QWidget *titles = m_grid->horizontalHeader()->viewport();
        const QPoint from(rightEdge(column) - 1, 5);
        const QPoint to = from + QPoint(by, 0);
        const auto post = [titles](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QCoreApplication::postEvent(titles,
                                        new QMouseEvent(type, at, titles->mapToGlobal(at),
                                                        Qt::LeftButton, held, Qt::NoModifier));
        };
        post(QEvent::MouseButtonPress, from, Qt::LeftButton);
        post(QEvent::MouseMove, to, Qt::LeftButton);
        post(QEvent::MouseButtonRelease, to, Qt::NoButton);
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
    m_window.resize(500, 300);
    settle();
    EXPECT_GE(m_grid->columnWidth(Remark), 6 * m_grid->fontMetrics().horizontalAdvance(u'汉'));
    EXPECT_TRUE(m_grid->horizontalScrollBar()->isVisible());
}

TEST_F(GridColumnFit, AColumnTheUserWidenedKeepsItsWidth)
{
    addRow();
    settle();
    const int fitted = m_grid->columnWidth(Count);
    ASSERT_LT(fitted, m_grid->horizontalHeader()->defaultSectionSize());
    dragBorder(Count, 60);
    const int widened = m_grid->columnWidth(Count);
    ASSERT_GE(widened, fitted + 50);

    // New rows, a reload, a wider and a narrower window.
    addRow(QString(), 2);
    m_model.setRowCount(1);
    m_window.resize(1200, 300);
    settle();
    m_window.resize(1000, 300);
    settle();
    EXPECT_EQ(m_grid->columnWidth(Count), widened);
    EXPECT_EQ(rightEdge(Time), viewportWidth());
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

} // namespace
