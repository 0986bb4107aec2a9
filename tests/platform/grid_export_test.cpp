/*
 * Checks that exporting a table view to an .xlsx workbook puts each shown column in its place,
 * writes every row of a query model not yet fetched whole, types each cell by its column's value
 * kind, and fits column widths to the texts. The fixture opens an in-memory SQLite connection
 * named "grid" with a query of three columns and two rows. Each test gives m_grid a model, queues
 * the path for the export's file prompt, exports, and reads the workbook back. TearDown releases
 * the grid and the model before it closes the connection, since the model's query runs on it.
 */
#include "platform/excel/grid_export.h"
#include "platform/excel/workbook_reader.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_value_kind_role.h"
#include "tests/support/home_fixture.h"
#include "tests/support/xlsx_contents.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>

namespace {

// A grid over a query of three columns, exported to a workbook and read back.
class GridExportTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grid"));
        m_database.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(m_database.open());
        m_model = std::make_unique<QSqlQueryModel>();
        // The padded ' 甲 ' is expected back as "甲" in the exported cells below.
        m_model->setQuery(QStringLiteral("SELECT 7 AS ID, ' 甲 ' AS name, 'x' AS kind "
                                         "UNION ALL SELECT 8, '乙', 'y'"),
                          m_database);
    }
    void TearDown() override
    {
        m_grid.reset();
        m_model.reset();
        m_database.close();
        // Dropping this handle leaves no copy of the connection in use, which
        // QSqlDatabase::removeDatabase needs.
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("grid"));
        HomeFixture::TearDown();
    }

    // The exported sheet's rows, each as many cells as the widest row.
    QList<QStringList> exported(bool skipFirstColumn)
    {
        const QString path = homePath(QStringLiteral("grid.xlsx"));
        // Removed first so that a workbook from an earlier call in the same test is never read
        // back if the export writes nothing.
        QFile::remove(path);
        m_dialogs.queueFileName(path);
        const bool done = skipFirstColumn
                              ? ExportGridToExcelSkipFirstColumn(m_grid.get(), QStringLiteral("表"))
                              : ExportGridToExcel(m_grid.get(), QStringLiteral("表"));
        EXPECT_TRUE(done);
        QString error;
        const auto workbook = excel::OpenWorkbook(path, &error);
        // With no workbook the caller gets an empty list, which fails its comparison.
        if (!workbook)
            return {};
        const std::optional<excel::SheetCells> sheet = workbook->readSheet(0, &error);
        QList<QStringList> rows;
        for (int row = 0; sheet && row < sheet->rowCount(); ++row)
            rows.append({sheet->text(row, 0), sheet->text(row, 1), sheet->text(row, 2)});
        return rows;
    }

    QSqlDatabase m_database;
    std::unique_ptr<QSqlQueryModel> m_model;
    // Made with the fixture; a test may replace it with a fresh view.
    std::unique_ptr<QTableView> m_grid = std::make_unique<QTableView>();
};

TEST_F(GridExportTest, GridColumnsKeepTheirPlacesAndFieldsOffTheGridTakeNone)
{
    // Every model column is a grid column of a plain grid; a hidden one leaves its gap.
    m_grid->setModel(m_model.get());
    // Hiding model column 1 blanks column B, while ID and kind stay in A and C.
    m_grid->setColumnHidden(1, true);
    EXPECT_EQ(exported(false), (QList<QStringList>{{"ID", "", "kind"}, {"7", "", "x"},
                                                   {"8", "", "y"}}));
    // Skipping the first column keeps its header but blanks its values, so column A reads "ID",
    // "", "".
    EXPECT_EQ(exported(true), (QList<QStringList>{{"ID", "", "kind"}, {"", "", "x"},
                                                  {"", "", "y"}}));

    // Fields a grid does not name are no columns of it; the named ones come in their order.
    m_grid = std::make_unique<QTableView>();
    // Only kind and name become columns, in that order and under the given captions.
    ShowGridColumnsInOrder(m_grid.get(), m_model.get(),
                           {{QStringLiteral("kind"), QStringLiteral("类别")},
                            {QStringLiteral("name"), QStringLiteral("名称")}});
    // Model column 2 (kind) comes first, then 1 (name). ID, model column 0, is no grid column, so
    // column C of the sheet stays empty.
    EXPECT_EQ(GridColumns(m_grid.get()), (QList<int>{2, 1}));
    EXPECT_EQ(exported(false), (QList<QStringList>{{"类别", "名称", ""}, {"x", "甲", ""},
                                                   {"y", "乙", ""}}));
    // Hiding kind blanks column A, while name keeps column B.
    m_grid->setColumnHidden(2, true);
    EXPECT_EQ(exported(false), (QList<QStringList>{{"", "名称", ""}, {"", "甲", ""},
                                                   {"", "乙", ""}}));
}

TEST_F(GridExportTest, AGridNotYetFetchedWholeExportsEachOfItsRowsOnceInOrder)
{
    constexpr int Rows = 1000;
    m_model->setQuery(QStringLiteral("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 "
                                     "FROM n WHERE v < %1) SELECT v AS ID, 'G' || v AS name, "
                                     "v % 3 AS kind FROM n")
                          .arg(Rows),
                      m_database);
    m_grid->setModel(m_model.get());
    // Fewer rows than the query gives are loaded so far, so the export itself has to fetch the
    // rest.
    ASSERT_LT(m_model->rowCount(), Rows);
    ASSERT_TRUE(m_model->canFetchMore());

    const QList<QStringList> rows = exported(false);
    // One header row plus a row for each v from 1 to 1000.
    ASSERT_EQ(rows.size(), Rows + 1);
    EXPECT_EQ(rows[0], (QStringList{"ID", "name", "kind"}));
    for (int v = 1; v <= Rows; ++v)
        ASSERT_EQ(rows[v], (QStringList{QString::number(v), QStringLiteral("G%1").arg(v),
                                        QString::number(v % 3)}))
            << v;
    // The export leaves the model fetched whole.
    EXPECT_EQ(m_model->rowCount(), Rows);
}

TEST_F(GridExportTest, ValuesAreWrittenAsTheKindTheirColumnNamesAndColumnsFitTheirTexts)
{
    // Fourteen wide characters, each counted as two, give the width 28 below.
    const QString supplier = u"广州市天河区食品贸易有限公司"_qs;
    // 300 narrow characters, more than the sheet's limit, so its width is held to 255 or 256.
    const QString remark(300, u'x');
    // The days a spreadsheet counts from 30 December 1899.
    const auto serial = [](QDate day, QTime time) {
        // Whole days plus the time as a fraction of a day: 09:30:15 is 34,215,000 ms, about 0.396
        // of a day.
        return QDate(1899, 12, 30).daysTo(day) + time.msecsSinceStartOfDay() / 86400000.0;
    };
    const struct {
        // Without a kind, no GridValueKindRole is set on the column's header.
        std::optional<GridValueKind> kind;
        QString shown;
        // The cell type written: "n" for a number, "inlineStr" for text kept as written.
        const char *type;
        QString format;
        double value;
        // The shown text's width in characters: 12 as an Amount shows as "12.00", hence 5.
        int width;
    } cases[] = {
        {GridValueKind::Number, u"10"_qs, "n", {}, 10, 2},
        {GridValueKind::Number, u"-2.5"_qs, "n", {}, -2.5, 4},
        {GridValueKind::Amount, u"88888.8"_qs, "n", u"0.00##"_qs, 88888.8, 8},
        {GridValueKind::Amount, u"0.1234"_qs, "n", u"0.00##"_qs, 0.1234, 6},
        {GridValueKind::Amount, u"12"_qs, "n", u"0.00##"_qs, 12, 5},
        {GridValueKind::DateTime, u"2026-03-18 09:30:15"_qs, "n", u"yyyy-mm-dd hh:mm:ss"_qs,
         serial(QDate(2026, 3, 18), QTime(9, 30, 15)), 19},
        {GridValueKind::DateTime, u"2026-03-18"_qs, "n", u"yyyy-mm-dd"_qs,
         serial(QDate(2026, 3, 18), QTime(0, 0)), 10},
        // Texts that look like numbers or dates stay whole, as do values of no such kind.
        {GridValueKind::Text, u"00012345678"_qs, "inlineStr", {}, 0, 11},
        {std::nullopt, u"0571-8888"_qs, "inlineStr", {}, 0, 9},
        {GridValueKind::Number, u"12a"_qs, "inlineStr", {}, 0, 3},
        {GridValueKind::Number, u"1234567890123456"_qs, "inlineStr", {}, 0, 16},
        {GridValueKind::DateTime, u"1899-12-31"_qs, "inlineStr", {}, 0, 10},
        {GridValueKind::Text, supplier, "inlineStr", {}, 0, 28},
        {GridValueKind::Text, remark, "inlineStr", {}, 0, 300},
    };
    QStandardItemModel model(1, std::size(cases));
    for (int column = 0; column < model.columnCount(); ++column) {
        const auto &item = cases[column];
        model.setHeaderData(column, Qt::Horizontal, u"列"_qs);
        // Every header shares the caption 列, so only the kind role tells the columns apart.
        if (item.kind)
            model.setHeaderData(column, Qt::Horizontal, static_cast<int>(*item.kind),
                                GridValueKindRole);
        model.setItem(0, column, new QStandardItem(item.shown));
    }
    m_grid->setModel(&model);
    const QString path = homePath(u"kinds.xlsx"_qs);
    m_dialogs.queueFileName(path);
    ASSERT_TRUE(ExportGridToExcel(m_grid.get(), u"表"_qs));
    const std::optional<XlsxContents> book = ReadXlsx(path);
    ASSERT_TRUE(book);
    const QList<QStringList> rows = book->rows();
    ASSERT_EQ(rows.size(), 2);
    const QMap<int, double> widths = book->columnWidths();
    for (int column = 0; column < model.columnCount(); ++column) {
        const auto &item = cases[column];
        // One letter per column works only while there are at most 26 cases.
        const QString cell = QChar(u'A' + column) + u"2"_qs;
        SCOPED_TRACE(item.shown.left(20).toStdString());
        EXPECT_EQ(book->cellType(cell), QString::fromLatin1(item.type));
        EXPECT_EQ(book->cellStyle(cell).numberFormat, item.format);
        if (item.type == std::string_view("n")) {
            // Numeric cells are compared as values, to within 1e-9 for the date-time fractions.
            EXPECT_NEAR(rows[1].value(column).toDouble(), item.value, 1e-9);
        } else {
            EXPECT_EQ(rows[1].value(column), item.shown);
        }
        // As wide as the widest text (a wide character takes two), within the sheet's limit.
        EXPECT_GE(widths.value(column), std::min(item.width, 255));
        // The 300-character remark must read at least min(300, 255) = 255 and at most 256.
        EXPECT_LE(widths.value(column), std::min(item.width + 4, 256));
    }
}

TEST_F(GridExportTest, EachColumnIsAsWideAsItsWidestTextInAnyRow)
{
    // Rows of narrow and wide characters in either order: a text of few characters can still
    // be the widest, and a short one after a wider one changes nothing.
    const struct {
        // The texts of one column, one per row. In the third case "广州市天" counts 8 and beats
        // "abcdef" at 6, and the fullwidth "１２３" counts 6.
        QStringList shown;
        // The widest of the three texts, in narrow characters.
        int width;
    } cases[] = {
        {{u"abcdefgh"_qs, u"ab"_qs, u"abcd"_qs}, 8},
        {{u"ab"_qs, u"abcdefgh"_qs, u"a"_qs}, 8},
        {{u"abcdef"_qs, u"广州市天"_qs, u"abc"_qs}, 8},
        {{u"abcdef"_qs, u"广州"_qs, u"广州市天河"_qs}, 10},
        {{u"广州市"_qs, u"abc"_qs, u"广州"_qs}, 6},
        {{u"广州市"_qs, u"广州市天"_qs, u"abcdefg"_qs}, 8},
        {{u"12"_qs, u"１２３"_qs, u"1234"_qs}, 6},
    };
    // Three rows and one column per case, each column holding its case's texts from top to bottom.
    QStandardItemModel model(3, std::size(cases));
    for (int column = 0; column < model.columnCount(); ++column) {
        model.setHeaderData(column, Qt::Horizontal, u"列"_qs);
        for (int row = 0; row < model.rowCount(); ++row)
            model.setItem(row, column, new QStandardItem(cases[column].shown[row]));
    }
    m_grid->setModel(&model);
    const QString path = homePath(u"widths.xlsx"_qs);
    m_dialogs.queueFileName(path);
    ASSERT_TRUE(ExportGridToExcel(m_grid.get(), u"表"_qs));
    const std::optional<XlsxContents> book = ReadXlsx(path);
    ASSERT_TRUE(book);
    const QMap<int, double> widths = book->columnWidths();
    for (int column = 0; column < model.columnCount(); ++column) {
        SCOPED_TRACE(cases[column].shown.join(u' ').toStdString());
        // Two characters to spare; the sheet keeps a width a little over what it is given.
        EXPECT_GE(widths.value(column), cases[column].width + 2);
        EXPECT_LT(widths.value(column), cases[column].width + 3);
    }
}

} // namespace
