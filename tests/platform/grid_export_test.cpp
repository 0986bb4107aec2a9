#include "platform/excel/grid_export.h"
#include "platform/excel/workbook_reader.h"
#include "platform/vcl/data_grid.h"
#include "tests/support/home_fixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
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
        m_model->setQuery(QStringLiteral("SELECT 7 AS ID, ' 甲 ' AS name, 'x' AS kind "
                                         "UNION ALL SELECT 8, '乙', 'y'"),
                          m_database);
    }
    void TearDown() override
    {
        m_grid.reset();
        m_model.reset();
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("grid"));
        HomeFixture::TearDown();
    }

    // The exported sheet's rows, each as many cells as the widest row.
    QList<QStringList> exported(bool skipFirstColumn)
    {
        const QString path = homePath(QStringLiteral("grid.xlsx"));
        QFile::remove(path);
        m_dialogs.queueFileName(path);
        const bool done = skipFirstColumn
                              ? ExportGridToExcelSkipFirstColumn(m_grid.get(), QStringLiteral("表"))
                              : ExportGridToExcel(m_grid.get(), QStringLiteral("表"));
        EXPECT_TRUE(done);
        QString error;
        const auto workbook = excel::OpenWorkbook(path, &error);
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
    std::unique_ptr<QTableView> m_grid = std::make_unique<QTableView>();
};

TEST_F(GridExportTest, GridColumnsKeepTheirPlacesAndFieldsOffTheGridTakeNone)
{
    // Every model column is a grid column of a plain grid; a hidden one leaves its gap.
    m_grid->setModel(m_model.get());
    m_grid->setColumnHidden(1, true);
    EXPECT_EQ(exported(false), (QList<QStringList>{{"ID", "", "kind"}, {"7", "", "x"},
                                                   {"8", "", "y"}}));
    EXPECT_EQ(exported(true), (QList<QStringList>{{"ID", "", "kind"}, {"", "", "x"},
                                                  {"", "", "y"}}));

    // Fields a grid does not name are no columns of it; the named ones come in their order.
    m_grid = std::make_unique<QTableView>();
    ShowGridColumnsInOrder(m_grid.get(), m_model.get(),
                           {{QStringLiteral("kind"), QStringLiteral("类别")},
                            {QStringLiteral("name"), QStringLiteral("名称")}});
    EXPECT_EQ(GridColumns(m_grid.get()), (QList<int>{2, 1}));
    EXPECT_EQ(exported(false), (QList<QStringList>{{"类别", "名称", ""}, {"x", "甲", ""},
                                                   {"y", "乙", ""}}));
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
    ASSERT_LT(m_model->rowCount(), Rows);
    ASSERT_TRUE(m_model->canFetchMore());

    const QList<QStringList> rows = exported(false);
    ASSERT_EQ(rows.size(), Rows + 1);
    EXPECT_EQ(rows[0], (QStringList{"ID", "name", "kind"}));
    for (int v = 1; v <= Rows; ++v)
        ASSERT_EQ(rows[v], (QStringList{QString::number(v), QStringLiteral("G%1").arg(v),
                                        QString::number(v % 3)}))
            << v;
    EXPECT_EQ(m_model->rowCount(), Rows);
}

} // namespace
