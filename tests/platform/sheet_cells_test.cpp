#include "platform/excel/workbook_reader.h"
#include "platform/excel/workbook_reader_parts.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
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

// A number kept as a number reads as the text the readings made of it before: NumberText's,
// or a date serial's as a date cell shows it, or an elapsed time's as the .xls reading reads
// it; a text written over it, or it over a text, reads as the last.
TEST(SheetCells, NumbersReadAsTheTextsMadeOfThem)
{
    using Shown = SheetCells::Shown;
    const struct {
        double value;
        Shown shown;
        const char *text;
    } cases[] = {
        {0, Shown::Number, "0"},
        {-0.0, Shown::Number, "0"},
        {7, Shown::Number, "7"},
        {-42, Shown::Number, "-42"},
        {2147483647, Shown::Number, "2147483647"},
        {2147483648.0, Shown::Number, "2147483648"},
        {-2147483649.0, Shown::Number, "-2147483649"},
        {13800138000.0, Shown::Number, "13800138000"},
        {999999999999999.0, Shown::Number, "999999999999999"},
        {1e15, Shown::Number, "1e+15"},
        {0.1 + 0.2, Shown::Number, "0.3"},
        {13.0 / 3, Shown::Number, "4.33333333333333"},
        {-1234567.891, Shown::Number, "-1234567.891"},
        {2.0 / 3 * 1e-7, Shown::Number, "6.66666666666667e-08"},
        {std::numeric_limits<double>::infinity(), Shown::Number, "inf"},
        {45306, Shown::DateSerial, "2024-01-15"},
        {45306.5, Shown::DateSerial, "2024-01-15 12:00:00"},
        {45306.123456789, Shown::DateSerial, "2024-01-15 02:57:47"},
        {0.75, Shown::DateSerial, "18:00:00"},
        {-0.0, Shown::DateSerial, "00:00:00"},
        {60, Shown::DateSerial, "1900-02-28"},
        {61, Shown::DateSerial, "1900-03-01"},
        {2958465, Shown::DateSerial, "9999-12-31"},
        {2958465.99999, Shown::DateSerial, "2958465.99999"},
        {2958466, Shown::DateSerial, "2958466"},
        {-1, Shown::DateSerial, "-1"},
        {-0.5, Shown::DateSerial, "-0.5"},
        // Elapsed times in total hours, minutes or seconds; what is no time as its number.
        {1, Shown::ElapsedHours, "24:00:00"},
        {1.5, Shown::ElapsedHours, "36:00:00"},
        {-0.25, Shown::ElapsedHours, "-06:00:00"},
        {1, Shown::ElapsedMinutes, "1440:00"},
        {2.0 / 86400, Shown::ElapsedSeconds, "02"},
        {1e12, Shown::ElapsedHours, "1000000000000"},
    };
    SheetCells cells;
    int row = 0;
    for (const auto &item : cases) {
        cells.setNumber(row, 0, item.value, item.shown);
        // Written again over a long text and over a short one.
        cells.setText(row, 1, QStringLiteral("一段比较长的备注文字，超过十六个字符"));
        cells.setNumber(row, 1, item.value, item.shown);
        cells.setText(row, 2, QStringLiteral("短"));
        cells.setNumber(row, 2, item.value, item.shown);
        // A text written over the number.
        cells.setNumber(row, 3, item.value, item.shown);
        cells.setText(row, 3, QStringLiteral("改"));
        // What a reading made of the number before it was kept as one.
        if (item.shown == Shown::Number || item.shown == Shown::DateSerial) {
            const QString before =
                excel::CellText(u"n", QString::number(item.value, 'g', 17),
                                item.shown == Shown::DateSerial, QStringList());
            EXPECT_EQ(before, QString::fromUtf8(item.text)) << item.text;
        }
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(cells.text(row, column), QString::fromUtf8(item.text)) << item.text;
        EXPECT_EQ(cells.text(row, 3), QStringLiteral("改")) << item.text;
        ++row;
    }
    EXPECT_EQ(cells.rowCount(), row);
    EXPECT_EQ(cells.columnCount(), 4);
}

// A sheet's number values read as the texts the readings made of them before they were kept
// as numbers (by CellText), however they are written, as numbers and as dates.
TEST(SheetCells, NumberValuesOfASheetReadAsTheirTextsBefore)
{
    QStringList values = {"0", "-0", "007", "13800138000", "123456789012345678901234567890",
                          "4.333333333333333", "4.33333333333333", "-1234567.891", "1.", ".5",
                          "+5", "1e5", "1E+05", "2.5e-3", "1e400", "-1e400", "1e-400",
                          "4.9e-324", "2.2250738585072011e-308", "1.7976931348623157e308",
                          "0x10", "inf", "-INF", "nan", "1,5", "12abc", "45306.5",
                          "0.99999999999999999999999999999999999999999999999999999999999999999"};
    std::mt19937_64 random(20261214);
    for (int index = 0; index < 3000; ++index) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value))
            values << QString::number(value, 'g', 17) << QString::number(value, 'g', 15);
        const double ordinary = std::ldexp(static_cast<double>(random() >> 11), -40);
        values << QString::number(ordinary, 'g', 17) << QString::number(ordinary, 'f', 6);
    }
    QByteArray xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                     "main\"><sheetData>";
    for (int row = 0; row < values.size(); ++row) {
        const QByteArray number = QByteArray::number(row + 1);
        const QByteArray value = values[row].toLatin1();
        xml += "<row r=\"" + number + "\"><c r=\"A" + number + "\"><v>" + value
            + "</v></c><c r=\"B" + number + "\" s=\"1\"><v>" + value + "</v></c></row>";
    }
    xml += "</sheetData></worksheet>";
    const QList<SheetCells::Shown> numberStyles = {SheetCells::Shown::Number,
                                                   SheetCells::Shown::DateSerial};
    const std::optional<SheetCells> plain = excel::ReadPlainSheet(xml, numberStyles, {});
    const std::optional<SheetCells> read = excel::ReadXmlSheet(xml, numberStyles, {});
    ASSERT_TRUE(plain);
    ASSERT_TRUE(read);
    for (int row = 0; row < values.size(); ++row) {
        for (const SheetCells *cells : {&*plain, &*read}) {
            EXPECT_EQ(cells->text(row, 0), excel::CellText(u"", values[row], false, {}))
                << values[row].toStdString();
            EXPECT_EQ(cells->text(row, 1), excel::CellText(u"", values[row], true, {}))
                << values[row].toStdString();
        }
    }
}

// What the cells hold is counted, and a cell written again frees what it held: a row written
// over and over holds what it holds once.
TEST(SheetCells, ACellWrittenAgainFreesWhatItHeld)
{
    SheetCells cells;
    const auto numbers = [&](int round) {
        for (int column = 0; column < 256; ++column)
            cells.setNumber(0, column, round * 256 + column + 1.0 / 3);
    };
    const auto texts = [&](int round) {
        for (int column = 0; column < 256; ++column)
            cells.setText(0, column, QStringLiteral("第%1轮第%2列的一段比较长的备注文本")
                                         .arg(round, 3, 10, QChar(u'0'))
                                         .arg(column, 3, 10, QChar(u'0')));
    };
    numbers(0);
    const qint64 once = cells.keptBytes();
    EXPECT_GT(once, 256 * 8);
    EXPECT_LT(once, 256 * 24);
    for (int round = 1; round < 1000; ++round)
        numbers(round);
    EXPECT_EQ(cells.keptBytes(), once);
    texts(0);
    const qint64 withTexts = cells.keptBytes();
    EXPECT_GT(withTexts, once + 256 * 2 * 21);
    for (int round = 1; round < 100; ++round)
        texts(round);
    EXPECT_EQ(cells.keptBytes(), withTexts);
    EXPECT_EQ(cells.text(0, 255), QStringLiteral("第099轮第255列的一段比较长的备注文本"));
    numbers(1000);
    EXPECT_EQ(cells.keptBytes(), once);
    EXPECT_EQ(cells.text(0, 255), excel::NumberText(1000 * 256 + 255 + 1.0 / 3));
    // A shared text counts only as a cell showing it; it goes with its last cell.
    const QString shared(100, u'x');
    cells.setText(0, 0, shared, true);
    cells.setText(0, 1, shared, true);
    const qint64 withShared = cells.keptBytes();
    EXPECT_LT(withShared, once + 200);
    cells.setNumber(0, 0, 1.5);
    cells.setNumber(0, 1, 2.5);
    EXPECT_EQ(cells.keptBytes(), once);
    EXPECT_EQ(cells.text(0, 1), QStringLiteral("2.5"));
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

// A number costs the same whatever its digits: a million numbers of 15 significant digits
// take well under 24 bytes a cell (as texts they took about 140).
TEST(SheetCells, LongNumbersTakeAsLittleAsShortOnes)
{
    const qint64 before = HeapBytes();
    {
        SheetCells cells;
        for (int row = 0; row < 65536; ++row) {
            for (int column = 0; column < 16; ++column)
                cells.setNumber(row, column, (row * 16 + column) / 3.0);
        }
        const qint64 used = HeapBytes() - before;
        std::cout << "1,048,576 long numbers: " << used / 1048576 << " MiB\n";
        EXPECT_LT(used, 24 * 1048576LL);
        EXPECT_EQ(cells.text(65535, 14), QStringLiteral("349524.666666667"));
    }
}
#endif

} // namespace
