#include "platform/excel/workbook_reader.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <vector>

namespace {

using excel::SheetCells;

struct Put {
    int row;
    int column;
    QString text;
};

struct Expected {
    int row;
    int column;
    QString text;
};

struct CellsCase {
    const char *name;
    std::vector<Put> puts;
    int rows;
    int columns;
    std::vector<int> rowColumns; // columnCount(row) for rows 0, 1, ...
    std::vector<Expected> texts;
};

const QString Fifteen = QStringLiteral("123456789012345");
const QString Sixteen = QStringLiteral("1234567890123456");
const QString LongChinese = QStringLiteral("会员备注").repeated(10);
const QString Longest(32767, u'长');

std::vector<CellsCase> Cases()
{
    return {
        {"InOrder",
         {{0, 0, "姓名"}, {0, 1, "手机"}, {1, 0, "张三"}, {1, 1, "13800138000"}},
         2, 2, {2, 2},
         {{0, 0, "姓名"}, {1, 1, "13800138000"}, {1, 2, ""}, {2, 0, ""}}},
        {"ColumnsInAnyOrder",
         {{0, 5, "f"}, {0, 1, "b"}, {0, 3, "d"}, {0, 0, "a"}},
         1, 6, {6},
         {{0, 0, "a"}, {0, 1, "b"}, {0, 2, ""}, {0, 3, "d"}, {0, 4, ""}, {0, 5, "f"}}},
        {"RowsInAnyOrder",
         {{5, 0, "x"}, {2, 1, "y"}, {0, 0, "z"}, {5, 3, "w"}},
         6, 4, {1, 0, 2, 0, 0, 4},
         {{5, 0, "x"}, {2, 1, "y"}, {0, 0, "z"}, {5, 3, "w"}, {3, 0, ""}}},
        {"ReplacedByShorterLongerLongAndShortAgain",
         {{0, 0, "第一个"}, {0, 1, "abcdef"}, {0, 1, "ab"}, {0, 2, "ab"}, {0, 2, "abcdefgh"},
          {0, 3, "短"}, {0, 3, LongChinese}, {0, 4, LongChinese}, {0, 4, "短"}},
         1, 5, {5},
         {{0, 0, "第一个"}, {0, 1, "ab"}, {0, 2, "abcdefgh"}, {0, 3, LongChinese}, {0, 4, "短"}}},
        {"ReplacedInPlaceKeepsTheNeighbour",
         {{0, 0, "abcdef"}, {0, 1, "ghijkl"}, {0, 0, "中文"}, {0, 0, "xyz"}},
         1, 2, {2},
         {{0, 0, "xyz"}, {0, 1, "ghijkl"}}},
        {"EmptyTextIsACell",
         {{0, 3, ""}, {1, 0, "a"}, {1, 0, ""}},
         2, 4, {4, 1},
         {{0, 3, ""}, {1, 0, ""}}},
        {"LengthsAroundTheInlineBound",
         {{0, 0, Fifteen}, {0, 1, Sixteen}, {0, 2, Longest}, {0, 3, "1"}},
         1, 4, {4},
         {{0, 0, Fifteen}, {0, 1, Sixteen}, {0, 2, Longest}, {0, 3, "1"}}},
        {"AnyCharacters",
         {{0, 0, "café ÿ"}, {0, 1, "中文abc"}, {0, 2, "😀表情"}, {0, 3, QString(3, QChar(0))},
          {0, 4, "\t \n"}},
         1, 5, {5},
         {{0, 0, "café ÿ"}, {0, 1, "中文abc"}, {0, 2, "😀表情"}, {0, 3, QString(3, QChar(0))},
          {0, 4, "\t \n"}}},
        {"OutsideIsIgnoredAndEmpty",
         {{-1, 0, "x"}, {0, -1, "y"}},
         0, 0, {},
         {{0, 0, ""}, {-1, 0, ""}, {0, -1, ""}}},
    };
}

class SheetCellsTest : public testing::TestWithParam<CellsCase> {};

TEST_P(SheetCellsTest, HoldWhatWasPutLast)
{
    const CellsCase &item = GetParam();
    SheetCells cells;
    for (const Put &put : item.puts)
        cells.setText(put.row, put.column, put.text);
    for (const SheetCells &each : {cells, SheetCells(cells)}) {
        EXPECT_EQ(each.rowCount(), item.rows);
        EXPECT_EQ(each.columnCount(), item.columns);
        for (int row = 0; row < static_cast<int>(item.rowColumns.size()); ++row)
            EXPECT_EQ(each.columnCount(row), item.rowColumns[static_cast<size_t>(row)]) << row;
        EXPECT_EQ(each.columnCount(item.rows), 0);
        for (const Expected &cell : item.texts)
            EXPECT_EQ(each.text(cell.row, cell.column), cell.text) << cell.row << " " << cell.column;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SheetCellsTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<CellsCase> &info) {
                             return std::string(info.param.name);
                         });

// Many cells: each reads back as put, in a copy too, and the copy stays as it was when the
// first one changes.
TEST(SheetCells, ManyCellsReadBackAndCopiesStayApart)
{
    SheetCells cells;
    const auto textOf = [](int row, int column) {
        return column % 5 == 4 ? QStringLiteral("第%1行第%2列的长一些的文本").arg(row).arg(column)
                               : QString::number(row * 100 + column);
    };
    for (int row = 0; row < 20000; ++row) {
        for (int column = 0; column < 20; ++column)
            cells.setText(row, column, textOf(row, column));
    }
    const SheetCells copy = cells;
    cells.setText(0, 0, QStringLiteral("改"));
    cells.setText(19999, 19, QStringLiteral("改了"));
    EXPECT_EQ(cells.text(0, 0), QStringLiteral("改"));
    EXPECT_EQ(copy.text(0, 0), textOf(0, 0));
    EXPECT_EQ(copy.text(19999, 19), textOf(19999, 19));
    int wrong = 0;
    for (int row = 0; row < 20000; ++row) {
        for (int column = 0; column < 20; ++column) {
            if (copy.text(row, column) != textOf(row, column))
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(copy.rowCount(), 20000);
    EXPECT_EQ(copy.columnCount(), 20);
}

// A long text is kept once for all the cells given the same string, and texts made one after
// the other (often at one address once the last is gone) never read as each other.
TEST(SheetCells, LongTextsAreKeptOnceForTheSameStringOnly)
{
    SheetCells cells;
    for (int row = 0; row < 1000; ++row)
        cells.setText(row, 0, QStringLiteral("临时的长文本，第%1个").arg(row).repeated(3));
    const QString shared(20000, u'x');
    for (int row = 0; row < 1000; ++row)
        cells.setText(row, 1, shared);
    for (int row = 0; row < 1000; ++row) {
        EXPECT_EQ(cells.text(row, 0), QStringLiteral("临时的长文本，第%1个").arg(row).repeated(3));
        EXPECT_EQ(cells.text(row, 1).constData(), shared.constData());
    }
}

#ifndef __SANITIZE_ADDRESS__
qint64 HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
}

// Short texts cost a few bytes each, not a heap block each: a sheet of a million short cells
// takes well under 48 bytes a cell (a QString a cell took over 80).
TEST(SheetCells, ShortTextsTakeAFewBytesEach)
{
    const qint64 before = HeapBytes();
    {
        SheetCells cells;
        for (int row = 0; row < 65536; ++row) {
            for (int column = 0; column < 16; ++column)
                cells.setText(row, column, QString::number(13800000000LL + row * 16 + column));
        }
        const qint64 used = HeapBytes() - before;
        std::cout << "1,048,576 short cells: " << used / 1048576 << " MiB\n";
        EXPECT_LT(used, 48 * 1048576LL);
        EXPECT_EQ(cells.text(65535, 15), QString::number(13800000000LL + 65535 * 16 + 15));
    }
}
#endif

} // namespace
