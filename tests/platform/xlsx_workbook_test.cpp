/*
 * Tests two spreadsheet writers, XlsxWorkbook and XlsxRowWriter, by saving into a temporary folder
 * and reading the file back with ReadXlsx to check its zip entries, sheet name, cell texts and
 * bold styling. SheetName's cleaning of wanted names is checked on its own. A failed save must
 * return false, fill the error text and leave no file at the path. XlsxRowWriter also refuses a
 * cell for a row that comes before one already written.
 */
#include "platform/excel/xlsx_workbook.h"
#include "tests/support/xlsx_contents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(XlsxWorkbookTest, WrittenBookReadsBackWithSheetNameCellsAndBoldTitles)
{
    QTemporaryDir folder;
    // The non-ASCII file name checks that such a path reaches the disk intact.
    const QString path = folder.filePath(QStringLiteral("日志.xlsx"));
    excel::XlsxWorkbook workbook;
    workbook.addWorksheet(QStringLiteral("操作日志统计"));
    workbook.writeText(0, 0, QStringLiteral("序号"), true);
    workbook.writeText(0, 1, QStringLiteral("操作内容"), true);
    workbook.writeText(1, 0, QStringLiteral("1"));
    // Quote, angle brackets, an entity and a percent sign read back unchanged only if markup
    // characters are escaped on write and unescaped on read.
    workbook.writeText(1, 1, QStringLiteral("O'Neil <b>&amp; 100%"));
    workbook.writeText(2, 0, QStringLiteral("2"));
    // Row 2 is checked only in its first cell, so whether an empty text is stored is left open
    // here.
    workbook.writeText(2, 1, QString());
    // A number cell reads back as the text "12.5".
    workbook.writeNumber(3, 0, 12.5);
    QString error;
    ASSERT_TRUE(workbook.save(path, &error)) << error.toStdString();

    const std::optional<XlsxContents> contents = ReadXlsx(path);
    ASSERT_TRUE(contents.has_value());
    for (const char *entry :
         {"[Content_Types].xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml"})
        EXPECT_TRUE(contents->entries.contains(QString::fromLatin1(entry))) << entry;
    EXPECT_EQ(contents->sheetNames(), QStringList{QStringLiteral("操作日志统计")});
    const QList<QStringList> rows = contents->rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("序号"), QStringLiteral("操作内容")}));
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("1"), QStringLiteral("O'Neil <b>&amp; 100%")}));
    EXPECT_EQ(rows[2].value(0), QStringLiteral("2"));
    EXPECT_EQ(rows[3].value(0), QStringLiteral("12.5"));
    // Bold was asked for only on row 0's two cells.
    EXPECT_TRUE(contents->firstRowStyled());
}

TEST(XlsxWorkbookTest, SheetNamesAreMadeValid)
{
    const struct {
        QString wanted;
        QString expected;
    } cases[] = {
        {QStringLiteral("a[b]:c*d?e/f\\g"), QStringLiteral("a_b__c_d_e_f_g")},
        {QString(), QStringLiteral("Sheet1")},
        {QStringLiteral("'quoted'"), QStringLiteral("quoted")},
        {QString(40, u'x'), QString(31, u'x')},
    };
    for (const auto &example : cases)
        EXPECT_EQ(excel::XlsxWorkbook::SheetName(example.wanted), example.expected);
}

TEST(XlsxWorkbookTest, FailedSaveReportsAndLeavesNoFile)
{
    QTemporaryDir folder;
    // The "missing" subfolder is never created, so the file cannot be opened.
    const QString path = folder.filePath(QStringLiteral("missing/out.xlsx"));
    excel::XlsxWorkbook workbook;
    workbook.writeText(0, 0, QStringLiteral("x"));
    QString error;
    EXPECT_FALSE(workbook.save(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(XlsxRowWriterTest, RowsWrittenInOrderReadBackAndAnEarlierRowFailsTheSave)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("行.xlsx"));
    {
        // The colon is not allowed in a sheet name; the read-back expects "会员_消费", the same rule
        // SheetName applies.
        excel::XlsxRowWriter workbook(QStringLiteral("会员:消费"));
        workbook.writeText(0, 0, QStringLiteral("单号"), true);
        // Column 1 is skipped, so row 0 reads back with an empty middle cell.
        workbook.writeText(0, 2, QStringLiteral("备注"), true);
        // 3000 data rows plus the header give the 3001 rows checked below.
        for (int row = 1; row <= 3000; ++row) {
            workbook.writeText(row, 0, QStringLiteral("XF%1").arg(row));
            // Odd rows get an empty text in column 2; rows[1] reads back as one cell, so an empty
            // trailing cell leaves nothing stored.
            workbook.writeText(row, 2, row % 2 ? QString() : QStringLiteral("O'Neil <b>&amp;"));
        }
        QString error;
        ASSERT_TRUE(workbook.save(path, &error)) << error.toStdString();
    }
    const std::optional<XlsxContents> contents = ReadXlsx(path);
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(contents->sheetNames(), QStringList{QStringLiteral("会员_消费")});
    const QList<QStringList> rows = contents->rows();
    ASSERT_EQ(rows.size(), 3001);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("单号"), QString(), QStringLiteral("备注")}));
    EXPECT_EQ(rows[1], QStringList{QStringLiteral("XF1")});
    EXPECT_EQ(rows[3000], (QStringList{QStringLiteral("XF3000"), QString(),
                                       QStringLiteral("O'Neil <b>&amp;")}));
    // C1 is the bold header in column 2; A2 is the first data cell of row 1.
    EXPECT_TRUE(contents->cellStyle(QStringLiteral("C1")).bold);
    EXPECT_FALSE(contents->cellStyle(QStringLiteral("A2")).bold);

    // A row already left cannot take a cell: the save says so and writes nothing.
    const QString refused = folder.filePath(QStringLiteral("refused.xlsx"));
    excel::XlsxRowWriter late(QStringLiteral("表"));
    late.writeText(5, 0, QStringLiteral("x"));
    late.writeText(6, 0, QStringLiteral("y"));
    // Row 5 comes after row 6 was written, which the save refuses.
    late.writeText(5, 1, QStringLiteral("z"));
    QString error;
    EXPECT_FALSE(late.save(refused, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(refused));
    // So does a folder that is not there.
    excel::XlsxRowWriter missing(QStringLiteral("表"));
    missing.writeText(0, 0, QStringLiteral("x"));
    // The error text is reused from the refused save; only the result and the missing file are
    // checked.
    EXPECT_FALSE(missing.save(folder.filePath(QStringLiteral("missing/out.xlsx")), &error));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("missing/out.xlsx"))));
}
