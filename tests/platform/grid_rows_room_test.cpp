#include "platform/vcl/grid_rows_room.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The rows drawn whole within the grid's viewport.
int wholeRows(const QTableView &grid)
{
    int whole = 0;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        const int top = grid.rowViewportPosition(row);
        if (top >= 0 && top + grid.rowHeight(row) <= grid.viewport()->height())
            ++whole;
    }
    return whole;
}

// A grid kept room for some rows, in a window far too low for it beside a greedy neighbour:
// the rows asked for are whole, with columns too wide for the window and without, in the
// style the grid had and in the style a style sheet gives it later.
TEST(GridRowsRoom, TheRowsAskedForStayWholeInATooLowWindow)
{
    const struct {
        int rows;
        int columns;
        const char *styleSheet;
    } cases[] = {
        {3, 2, ""},
        {5, 2, ""},
        {5, 12, ""},
        {5, 2, "QHeaderView::section { padding: 9px; } QTableView { font-size: 20px; }"},
        {3, 12, "QHeaderView::section { padding: 9px; } QTableView { font-size: 20px; }"},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(::testing::Message() << item.rows << " rows, " << item.columns
                                          << " columns, " << item.styleSheet);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *grid = new QTableView(&window);
        QStandardItemModel model(20, item.columns);
        for (int row = 0; row < model.rowCount(); ++row)
            model.setData(model.index(row, 0), QStringLiteral("第%1行").arg(row + 1));
        grid->setModel(&model);
        grid->horizontalHeader()->setDefaultSectionSize(90);
        KeepRoomForRows(*grid, item.rows);
        auto *neighbour = new QWidget(&window);
        neighbour->setMinimumHeight(300);
        layout->addWidget(grid, 1);
        layout->addWidget(neighbour, 3);
        window.resize(600, 100);
        window.show();
        QCoreApplication::processEvents();
        window.setStyleSheet(QString::fromLatin1(item.styleSheet));
        QCoreApplication::processEvents();
        window.resize(600, window.minimumSizeHint().height());
        QCoreApplication::processEvents();

        EXPECT_EQ(wholeRows(*grid), item.rows);
        EXPECT_EQ(grid->height(), HeightForRows(*grid, item.rows));
    }
}

} // namespace
