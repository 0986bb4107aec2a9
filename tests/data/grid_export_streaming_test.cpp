/*
 * Exports a grid that has fetched only part of a 1,000-row dataset to an .xlsx file, then reads
 * the workbook back and compares it with what the grid shows. SetUp fills xfxx and opens a sorted
 * query whose model the QTableView displays. exported() answers the save prompt through the dialog
 * stub, runs ExportGridToExcel and returns the sheet's data rows. gridRows() fetches every
 * remaining row and returns the trimmed cell texts. gridRows() changes the model, so each test
 * checks rowCount before calling it.
 */
#include "data/sql_statement.h"
#include "platform/excel/grid_export.h"
#include "platform/excel/workbook_reader.h"
#include "tests/support/database_fixture.h"
#include "tests/support/log_capture.h"

#include <QSqlDatabase>
#include <QTableView>

namespace {

// Must exceed the model's first fetch; SetUp asserts this rather than assuming it.
constexpr int Bills = 1000;

// A grid over a dataset of 1,000 bills that has fetched only its first rows, exported.
class GridExportStreamingTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        QSqlDatabase database = m_module->connClient.database();
        database.transaction();
        // Worked row, n = 998: fdid XF998, xfje 1250 * 998 = 1,247,500, xfrq day 998 % 28 + 1 =
        // 19, padded to two digits. Because 998 is even, bz is ' 备注998 ' with surrounding spaces.
        // Odd n leave bz NULL.
        for (int n = 1; n <= Bills; ++n)
            RunStatement(database,
                         QStringLiteral("INSERT INTO xfxx (fdid, xfje, xfrq, bz) "
                                        "VALUES (?, ?, ?, ?)"),
                         {QStringLiteral("XF%1").arg(n), 1250 * n,
                          QStringLiteral("2026-03-%1 10:00:00").arg(n % 28 + 1, 2, 10, QChar(u'0')),
                          n % 2 ? QVariant() : QVariant(QStringLiteral(" 备注%1 ").arg(n))});
        // Committed before the dataset opens, so its read sees all 1,000 rows.
        database.commit();
        // Ordered by a column without an index, so the rest of the rows waits sorted.
        bills().open(QStringLiteral("SELECT fdid, xfje, xfrq, bz FROM xfxx WHERE xfje > ? "
                                    "ORDER BY bz DESC, fdid"),
                     {0});
        // The export reads this grid's model, so the assertion below ensures some rows are still
        // unfetched when it runs.
        m_grid.setModel(bills().model());
        ASSERT_LT(bills().model()->rowCount(), Bills);
    }

    // The same fixture-owned dataset on every call, so opens and model reads in the tests all act
    // on one object.
    TDataset &bills() { return m_module->spxfshowADOQuery; }

    // The grid's rows as it shows them, every row fetched.
    QList<QStringList> gridRows()
    {
        QAbstractItemModel *model = bills().model();
        // Fetches until canFetchMore is false, so the model ends up holding every row.
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
        QList<QStringList> rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList texts;
            // Only the four selected columns, trimmed, so bz's spaces in the grid text do not
            // count in the comparison with the workbook.
            for (int column = 0; column < 4; ++column)
                texts.append(model->index(row, column).data().toString().trimmed());
            rows.append(texts);
        }
        return rows;
    }

    QList<QStringList> exported()
    {
        const QString path = homePath(QStringLiteral("bills.xlsx"));
        // Drops the file from an earlier call in the same test, so a failed export cannot be read
        // back as a stale success.
        QFile::remove(path);
        // The dialog stub answers the next save-file prompt with this path.
        m_dialogs.queueFileName(path);
        EXPECT_TRUE(ExportGridToExcel(&m_grid, QStringLiteral("单据")));
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功，请手动打开！"));
        QString error;
        // If the workbook or sheet fails to open, the result is an empty list, and the comparisons
        // then report a mismatch instead of crashing.
        const auto workbook = excel::OpenWorkbook(path, &error);
        const std::optional<excel::SheetCells> sheet =
            workbook ? workbook->readSheet(0, &error) : std::nullopt;
        QList<QStringList> rows;
        // Row 0 is left out; the rows from 1 on line up one for one with the grid's data rows.
        for (int row = 1; sheet && row < sheet->rowCount(); ++row)
            rows.append({sheet->text(row, 0), sheet->text(row, 1), sheet->text(row, 2),
                         sheet->text(row, 3)});
        return rows;
    }

    QTableView m_grid;
};

TEST_F(GridExportStreamingTest, TheRowsNotFetchedStreamToTheWorkbookAsTheGridWouldShowThem)
{
    const QList<QStringList> rows = exported();
    // The grid was not filled to write them.
    EXPECT_LT(bills().model()->rowCount(), Bills);
    const QList<QStringList> shown = gridRows();
    ASSERT_EQ(shown.size(), Bills);
    EXPECT_EQ(rows, shown);
    // bz sorts as text, descending: ' 备注998 ' beats ' 备注98 ' and ' 备注1000 ' at the first differing
    // character. SQLite puts NULLs last in DESC order, so odd bills trail.
    EXPECT_EQ(shown.first(), (QStringList{"XF998", "124.75", "2026-03-19 10:00:00", "备注998"}));
}

TEST_F(GridExportStreamingTest, RowsStoredAfterTheGridWasFilledStayOut)
{
    // Another program's new bill, committed on a connection of its own: the grid's read still
    // holds the database as it was, and so does the export's.
    {
        // A separate named connection opens the same main account file and inserts without going
        // through the dataset.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                       QStringLiteral("other"));
        other.setDatabaseName(accountFile(DatabaseFile::Main));
        ASSERT_TRUE(other.open());
        RunStatement(other, QStringLiteral("INSERT INTO xfxx (fdid, xfje, bz) VALUES "
                                           "('OTHER', 1, 'zzz'), ('OTHER2', 1, NULL)"));
        other.close();
    }
    // Called after the block, once the QSqlDatabase handle is destroyed, because Qt warns when
    // removing a connection that is still referenced.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QList<QStringList> rows = exported();
    EXPECT_LT(bills().model()->rowCount(), Bills);
    // Exactly Bills rows: the two rows added meanwhile are absent even though bz 'zzz' would sort
    // them to the top.
    ASSERT_EQ(rows.size(), Bills);
    EXPECT_EQ(rows, gridRows());

    // A bill this program stores itself meanwhile: the rows come through the grid instead.
    bills().open();
    ASSERT_LT(bills().model()->rowCount(), Bills + 2);
    const QList<QStringList> before = gridRows();
    // Reopened again after capturing every row, so the export has unfetched rows to stream once
    // more.
    bills().open();
    // Inserted on the program's own connection after the reopen. bz 'zzzz' would put them first,
    // so if they were included, the comparison with before would fail at row 0.
    RunStatement(m_module->connClient.database(),
                 QStringLiteral("INSERT INTO xfxx (fdid, xfje, bz) VALUES ('MINE', 1, 'zzzz'), "
                                "('MINE2', 1, NULL)"));
    rows = exported();
    EXPECT_EQ(rows, before);
    EXPECT_EQ(rows, gridRows());
}

TEST_F(GridExportStreamingTest, ARestThatCannotBeReadIsToldInWordsWithTheDriverTextInTheLog)
{
    // The last bill's amount cannot be computed: the read fails after the rows the grid holds.
    bills().open(QStringLiteral("SELECT fdid, abs(CASE WHEN fdid = ? THEN -9223372036854775808 "
                                "ELSE xfje END) AS xfje, xfrq, bz FROM xfxx ORDER BY ID"),
                 {QStringLiteral("XF%1").arg(Bills)});
    m_grid.setModel(bills().model());
    ASSERT_LT(bills().model()->rowCount(), Bills);
    const QString path = homePath(QStringLiteral("bills.xlsx"));
    m_dialogs.queueFileName(path);
    QString log;
    {
        // Collects log output only while in scope; the text is taken before the scope ends.
        const LogCapture capture;
        EXPECT_FALSE(ExportGridToExcel(&m_grid, QStringLiteral("单据")));
        log = LogCapture::text();
    }
    EXPECT_EQ(m_dialogs.lastText(),
              QStringLiteral("保存失败：无法读取其余的行：数据库语句无法执行（数据库结构与程序不符）。"));
    // The driver's wording stays out of the dialog and appears only in the log.
    EXPECT_FALSE(m_dialogs.lastText().contains(QStringLiteral("overflow")));
    EXPECT_TRUE(log.contains(QStringLiteral("integer overflow"))) << log.toStdString();
    // A failed export leaves no partial workbook at the chosen path.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
