#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_row_selection.h"
#include "tests/support/paged_rows.h"
#include "tests/support/queued_input.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A long list as a query reads it.
class PagedList : public PagedRows {
public:
    static constexpr int Rows = 3000;

    PagedList() : PagedRows(Rows, 256) {}
    int columnCount(const QModelIndex & = {}) const override { return 8; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return index.column() == 0 ? QVariant(index.row()) : QVariant(QStringLiteral("会员"));
    }
};

// Where the current row is expected: a row, the list's last, or further down than it was.
constexpr int LastRow = -1;
constexpr int FurtherDown = -2;

// From row 5, current and highlighted, a key moves the current row and the highlight with it,
// in the same column, the grid not scrolled sideways; Shift extends the highlight from row 5.
// Home and End go to the first and the last row of the whole list, with Ctrl or without.
TEST(DataGridKeys, MoveTheHighlightWithTheCurrentRow)
{
    struct Case {
        const char *what;
        int key;
        Qt::KeyboardModifiers modifiers;
        int current;
        // The highlighted rows, from the first to the current one or from row 5.
        bool extends;
    };
    constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
    constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
    const Case cases[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier, 6, false},
        {"ctrl+Down", Qt::Key_Down, Ctrl, 6, false},
        {"ctrl+Up", Qt::Key_Up, Ctrl, 4, false},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, FurtherDown, false},
        {"ctrl+Page Down", Qt::Key_PageDown, Ctrl, FurtherDown, false},
        {"Home", Qt::Key_Home, Qt::NoModifier, 0, false},
        {"ctrl+Home", Qt::Key_Home, Ctrl, 0, false},
        {"End", Qt::Key_End, Qt::NoModifier, LastRow, false},
        {"ctrl+End", Qt::Key_End, Ctrl, LastRow, false},
        {"shift+Down", Qt::Key_Down, Shift, 6, true},
        {"ctrl+shift+Home", Qt::Key_Home, Ctrl | Shift, 0, true},
        {"ctrl+shift+End", Qt::Key_End, Ctrl | Shift, LastRow, true},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        PagedList list;
        QWidget window;
        QTableView *grid = NewGrid(QStringLiteral("grid"), &window);
        AllowSelectingManyRows(*grid);
        grid->setModel(&list);
        grid->resize(300, 200);
        window.show();
        grid->setFocus();
        QApplication::setActiveWindow(&window);
        // The columns fitted first.
        QApplication::processEvents();
        const QRect row5 = grid->visualRect(list.index(5, 1));
        QueuedMouseClick(grid->viewport(), row5.center());
        ASSERT_EQ(grid->currentIndex(), list.index(5, 1));

        QTest::keyClick(grid, Qt::Key(each.key), each.modifiers);
        // The modifier keys let go.
        if (each.modifiers != Qt::NoModifier)
            QTest::keyRelease(grid, Qt::Key_Control);
        const int current = grid->currentIndex().row();
        if (each.current == FurtherDown)
            EXPECT_GT(current, 5);
        else if (each.current == LastRow)
            EXPECT_EQ(current, PagedList::Rows - 1);
        else
            EXPECT_EQ(current, each.current);
        const int first = each.extends ? std::min(current, 5) : current;
        const int last = each.extends ? std::max(current, 5) : current;
        const QModelIndexList highlighted = grid->selectionModel()->selectedRows();
        EXPECT_EQ(highlighted.size(), last - first + 1);
        for (const QModelIndex &row : highlighted) {
            EXPECT_GE(row.row(), first);
            EXPECT_LE(row.row(), last);
        }
        EXPECT_EQ(HighlightedGridRow(*grid), current);
        EXPECT_EQ(grid->currentIndex().column(), 1);
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    }
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
}

} // namespace
