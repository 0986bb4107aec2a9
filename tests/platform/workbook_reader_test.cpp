#include "platform/excel/workbook_reader.h"
#include "platform/excel/xlsx_workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using excel::OpenWorkbook;

// Column A of the first sheet holds numbers stored as numbers, an empty cell in the middle, a
// padded text and a fraction; a second sheet follows.
QString WriteNumbersXlsx(const QString &folder)
{
    excel::XlsxWorkbook workbook;
    workbook.addWorksheet(QStringLiteral("号码"));
    workbook.writeText(0, 0, QStringLiteral("手机号码"));
    workbook.writeText(0, 1, QStringLiteral("姓名"));
    workbook.writeNumber(1, 0, 13800138000.0);
    workbook.writeText(1, 1, QStringLiteral("张三"));
    workbook.writeText(2, 1, QStringLiteral("李四"));
    workbook.writeNumber(3, 0, 13900139000.0);
    workbook.writeText(4, 0, QStringLiteral("  15000150000 "));
    workbook.writeNumber(5, 0, 2.5);
    workbook.addWorksheet(QStringLiteral("第二页"));
    workbook.writeText(0, 0, QStringLiteral("备注"));
    workbook.writeNumber(1, 0, 18600186000.0);
    const QString fileName = folder + QStringLiteral("/numbers.xlsx");
    EXPECT_TRUE(workbook.save(fileName));
    return fileName;
}

struct WorkbookCase {
    const char *format;
    std::function<QString(const QString &)> make;
};

class WorkbookReaderTest : public testing::TestWithParam<WorkbookCase> {
protected:
    QTemporaryDir m_folder;
};

TEST_P(WorkbookReaderTest, ReadsSheetsAndCellTextsAsShown)
{
    QString error;
    const auto reader = OpenWorkbook(GetParam().make(m_folder.path()), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_EQ(reader->sheetNames(), (QStringList{QStringLiteral("号码"), QStringLiteral("第二页")}));

    const std::optional<excel::SheetCells> first = reader->readSheet(0, &error);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rowCount(), 6);
    const QStringList columnA = {QStringLiteral("手机号码"), QStringLiteral("13800138000"),
                                 QString(), QStringLiteral("13900139000"),
                                 QStringLiteral("  15000150000 "), QStringLiteral("2.5")};
    for (int row = 0; row < columnA.size(); ++row)
        EXPECT_EQ(first->text(row, 0), columnA[row]) << "row " << row;
    EXPECT_EQ(first->text(2, 1), QStringLiteral("李四"));
    EXPECT_EQ(first->text(0, 2), QString());
    EXPECT_EQ(first->text(99, 0), QString());

    const std::optional<excel::SheetCells> second = reader->readSheet(1, &error);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(1, 0), QStringLiteral("18600186000"));
    EXPECT_FALSE(reader->readSheet(2, &error));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WorkbookReaderTest,
    testing::Values(WorkbookCase{"xlsx", WriteNumbersXlsx},
                    WorkbookCase{"xls",
                                 [](const QString &) {
                                     return QStringLiteral(TELVORO_EXCEL_TEST_DATA
                                                           "/numbers.xls");
                                 }}),
    [](const testing::TestParamInfo<WorkbookCase> &info) { return info.param.format; });

TEST(WorkbookReaderFailures, DamagedOrForeignFilesAreRefusedWithAReason)
{
    QTemporaryDir folder;
    const QByteArray xlsx = [&] {
        QFile file(WriteNumbersXlsx(folder.path()));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    QByteArray xls = [] {
        QFile file(QStringLiteral(TELVORO_EXCEL_TEST_DATA "/numbers.xls"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    QByteArray flipped = xlsx;
    // Bytes inside the compressed data of the entries: the checksum no longer matches.
    for (qsizetype index = 200; index < flipped.size() / 2; index += 97)
        flipped[index] = static_cast<char>(flipped[index] ^ 0x5A);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"plain.xlsx", "13800138000\r\n", "不是Excel文件"},
        {"empty.xls", QByteArray(), "不是Excel文件"},
        {"cut.xlsx", xlsx.left(xlsx.size() / 2), "已损坏"},
        {"flipped.xlsx", flipped, "已损坏"},
        {"cut.xls", xls.left(700), "已损坏"},
    };
    for (const auto &item : cases) {
        const QString fileName = folder.filePath(QString::fromLatin1(item.name));
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(item.bytes);
        file.close();
        QString error;
        EXPECT_FALSE(OpenWorkbook(fileName, &error)) << item.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(item.reason))) << item.name << " "
                                                                    << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(OpenWorkbook(folder.filePath(QStringLiteral("missing.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(WorkbookReaderNumbers, WholeNumbersReadAsDigits)
{
    EXPECT_EQ(excel::NumberText(13800138000.0), QStringLiteral("13800138000"));
    EXPECT_EQ(excel::NumberText(-42.0), QStringLiteral("-42"));
    EXPECT_EQ(excel::NumberText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(excel::NumberText(1e20), QStringLiteral("1e+20"));
}

} // namespace

TEST(WorkbookReaderDates, DateCellsReadAsDatesAndTimesByTheirNumberFormat)
{
    QString error;
    const auto xlsx = OpenWorkbook(QStringLiteral(TELVORO_EXCEL_TEST_DATA "/dates.xlsx"), &error);
    ASSERT_TRUE(xlsx) << error.toStdString();
    const std::optional<excel::SheetCells> cells = xlsx->readSheet(0, &error);
    ASSERT_TRUE(cells);
    // A built-in date, a custom date with time, a built-in time, a quoted "No." number, and
    // the two sides of the 1900 system's leap day.
    const QStringList expected = {
        QStringLiteral("1990-05-06"), QStringLiteral("1990-05-06 12:30:00"),
        QStringLiteral("12:00:00"),   QStringLiteral("13800138000"),
        QStringLiteral("1900-02-28"), QStringLiteral("1900-03-01")};
    for (int column = 0; column < expected.size(); ++column)
        EXPECT_EQ(cells->text(0, column), expected[column]) << "column " << column;
    EXPECT_EQ(cells->columnCount(), 6);
}
