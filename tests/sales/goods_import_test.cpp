/*
 * Tests the two goods import wizards end to end, one reading delimited text and one reading
 * workbooks, by clicking their real controls through the event loop and then reading the stored
 * goods (spxx) and stock movements (spkc) back with SQL. The fixture opens a wizard on its group
 * and writes each source file into a temporary folder. It queues the file name for the file
 * dialog, links goods lines to source columns, and runs the import until the stop button turns
 * off. The tests cover required fields, duplicates ignoring case, a mid-import stop on a large GBK
 * file, and the same sheet read from xlsx and xls.
 */
#include "core/gbk_text.h"
#include "platform/excel/xlsx_workbook.h"
#include "sales/goods_import/TFmSPImportExcelClient.h"
#include "sales/goods_import/TFmspImportTextClient.h"
#include "tests/sales/goods_editor_fixture.h"
#include "tests/support/hang_guard.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// The goods wizards over an open account, driven through the event loop.
class GoodsImportTest : public GoodsEditorFixture {
protected:
    void SetUp() override
    {
        GoodsEditorFixture::SetUp();
        // Every movement records this operator name, read back as k.czy in movements().
        Session.LoginOperatorName = QStringLiteral("店长");
    }

    // Each wizard is tied to the fixture's group, so stored goods get pid m_groupId and lidtext
    // 饮料, and both window titles name 饮料. The caller owns the wizard.
    template <typename Wizard>
    std::unique_ptr<Wizard> open()
    {
        auto wizard = std::make_unique<Wizard>();
        wizard->setGroup(QString::number(m_groupId), QStringLiteral("饮料"));
        wizard->show();
        return wizard;
    }
    // The file goes into the temporary folder. A failed open is reported by the expectation, but
    // the path is still returned.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The name must be queued before the browse button is clicked, so that the dialog it opens
    // returns this path at once. Next then reads the file. Both wizard types are passed here as
    // TMemberImportWizard.
    void chooseFile(TMemberImportWizard &wizard, const QString &path)
    {
        m_dialogs.queueFileName(path);
        click(wizard.bsSkinSpeedButton1);
        click(wizard.btnNext);
    }
    // Goods line (from 1) onto source column (from 1).
    static void map(TMemberImportWizard &wizard, int line, int column)
    {
        // Both lists are counted from 0, hence the minus one. For example, map(w, 10, 3) picks
        // goods line index 9, which the first test shows is 商品数量, and source column index 2.
        wizard.lvDbCols->setCurrentItem(wizard.lvDbCols->topLevelItem(line - 1));
        wizard.lvExcelCols->setCurrentItem(wizard.lvExcelCols->topLevelItem(column - 1));
        click(wizard.bsSkinButton3);
    }
    // "执行", then the event loop until the import has ended.
    static void import(TMemberImportWizard &wizard)
    {
        // The stop button turning off is taken as the end of the import. The wait is bounded by
        // HangGuardMilliseconds, so a hung import fails the test instead of blocking it.
        click(wizard.btnImport);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard.btnStop->isEnabled(); },
                                    HangGuardMilliseconds));
    }
    static QStringList log(const TMemberImportWizard &wizard)
    {
        // Empty parts are skipped, so the trailing newline adds no entry.
        return wizard.mmolog->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    }
    QString rows(const QString &sql)
    {
        // Only the first column of each row is kept, and rows are joined with ';'. An empty result
        // gives an empty string.
        QSqlQuery query = run(sql);
        QStringList lines;
        while (query.next())
            lines.append(query.value(0).toString());
        return lines.join(u';');
    }
    QString goods()
    {
        // One entry per goods row in ID order: name|number|quantity|price|group id|group text.
        // ifnull turns a null quantity or price into an empty field.
        return rows(QStringLiteral("SELECT spmc || '|' || sbh || '|' || ifnull(sl, '') || '|' || "
                                   "ifnull(dj, '') || '|' || pid || '|' || lidtext FROM spxx "
                                   "ORDER BY ID"));
    }
    QString movements()
    {
        // Movements are matched to goods by name. The last field is 1 when the movement's spid is
        // that goods row's ID.
        return rows(QStringLiteral("SELECT k.spmc || '|' || k.sl || '|' || k.sptype || '|' || "
                                   "k.czy || '|' || (k.spid = s.ID) FROM spkc k LEFT JOIN spxx s "
                                   "ON s.spmc = k.spmc ORDER BY k.ID"));
    }

    // Source files live here. The folder and its files are removed with the fixture.
    QTemporaryDir m_folder;
};

TEST_F(GoodsImportTest, CommaFileWithTitleRowImportsOneGoodsWithItsStockMovement)
{
    const auto wizard = open<TFmspImportTextClient>();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("导入商品信息到 [ 饮料 ] 分类中"));
    ASSERT_EQ(wizard->lvDbCols->topLevelItemCount(), 12);
    EXPECT_EQ(wizard->lvDbCols->topLevelItem(9)->text(0), QStringLiteral("商品数量"));
    // A title row, then one complete row and one row without a number.
    chooseFile(*wizard, write(QStringLiteral("goods.txt"),
                              QStringLiteral("名称,编号,数量\r\n可乐,K001,5\r\n雪碧,,3\r\n").toUtf8()));
    // With this separator the sample splits into three columns and takes its headers from the
    // title row.
    click(wizard->rdoDouHao);
    ASSERT_EQ(wizard->lvSampleData->columnCount(), 3);
    EXPECT_EQ(wizard->lvSampleData->horizontalHeaderItem(2)->text(), QStringLiteral("数量"));
    // The first Next reaches the mapping page. The second one, with nothing mapped, is refused for
    // the missing name.
    click(wizard->btnNext);
    click(wizard->btnNext);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("商品名称不能为空。"));
    // With the name mapped, leaving is still refused until the number is mapped too.
    map(*wizard, 1, 1);
    click(wizard->btnNext);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("商品编号不能为空。"));
    map(*wizard, 2, 2);
    map(*wizard, 10, 3);
    // A fixed size before the grab, so the saved picture has the same size every run.
    wizard->resize(720, 520);
    EXPECT_TRUE(wizard->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/goods_import_mapping.png")));
    click(wizard->btnNext);
    // Page 3 is the import page. Page 0 is where a file is chosen, as the damaged-workbook check
    // below shows.
    ASSERT_EQ(wizard->pages->currentIndex(), 3);

    import(*wizard);
    // Only 可乐 is stored. 雪碧 has an empty number, so it is logged and skipped.
    EXPECT_EQ(wizard->lblImportStatus->text(), QStringLiteral("已导入 1 条。"));
    EXPECT_EQ(log(*wizard), QStringList{QStringLiteral("[雪碧]  商品编号为空，未导入。")});
    // No price column was mapped, so the price is stored as 0.
    EXPECT_EQ(goods(), QStringLiteral("可乐|K001|5|0|%1|饮料").arg(m_groupId));
    // The quantity of 5 gets one movement with this type and the SetUp operator, pointing at the
    // new goods row.
    EXPECT_EQ(movements(), QStringLiteral("可乐|5|EXCEL导入库存|店长|1"));
    // jm is filled even though no source column was mapped to it.
    EXPECT_FALSE(rows(QStringLiteral("SELECT jm FROM spxx")).isEmpty());
    EXPECT_TRUE(wizard->btnFinish->isEnabled());
    // The text wizard stays open after importing, unlike the workbook wizard below.
    EXPECT_TRUE(wizard->isVisible());
}

TEST_F(GoodsImportTest, DuplicateNumberBadPriceAndNoQuantityWithAnOtherSeparator)
{
    // Existing goods with number k002 and bar code 690. Row B's number K002 matches it when case
    // is ignored, and row D's bar code matches it exactly.
    addGoods(QStringLiteral("旧货"), QStringLiteral("k002"), QStringLiteral("690"));
    const auto wizard = open<TFmspImportTextClient>();
    chooseFile(*wizard, write(QStringLiteral("bar.txt"),
                              "A|K001|abc|A1\r\nB|K002|1|B1\r\nC|K003|2.5|C1\r\nD|K004|1|690\r\n"));
    click(wizard->rdoQiTa);
    // The separator typed into the box for the other separator is used to split the rows.
    QTest::keyClicks(wizard->edtSeperator, QStringLiteral("|"));
    // Unticking the first-row box makes row one data, so headers become generated names such as
    // 列1.
    click(wizard->chkFirstRow);
    EXPECT_EQ(wizard->lvSampleData->horizontalHeaderItem(0)->text(), QStringLiteral("列1"));
    EXPECT_EQ(wizard->lvSampleData->item(2, 2)->text(), QStringLiteral("2.5"));
    click(wizard->btnNext);
    map(*wizard, 1, 1);
    map(*wizard, 2, 2);
    map(*wizard, 6, 3);
    map(*wizard, 3, 4);
    click(wizard->btnNext);
    import(*wizard);

    // B's number and D's bar code are taken (without case): told, skipped, later rows stored.
    EXPECT_EQ(m_dialogs.texts().count(QStringLiteral(" 导入有错误,编号重复。")), 2);
    // A and C are stored. B and D are refused as duplicates.
    EXPECT_EQ(wizard->lblImportStatus->text(), QStringLiteral("已导入 2 条。"));
    // A bad price is only logged: A is still stored, with price 0.
    EXPECT_EQ(log(*wizard), (QStringList{QStringLiteral("[A]  商品单价 导入有错误。")}));
    // Prices are stored scaled by 10000, so C's 2.5 becomes 25000. No quantity column was mapped,
    // so new rows have quantity 0.
    EXPECT_EQ(goods(), QStringLiteral("旧货|k002|7|0|%1|饮料;A|K001|0|0|%1|饮料;C|K003|0|25000|%1|饮料")
                           .arg(m_groupId));
    // Without a mapped quantity column no movement is written. A mapped quantity of 0 still gets
    // one, as the next test shows.
    EXPECT_EQ(movements(), QString());
    EXPECT_FALSE(m_module->connClient.inTransaction());

    // The checks find numbers and bar codes through their no-case indexes; once the import
    // has ended the commits wait for the disk again.
    for (const char *column : {"sbh", "txm"}) {
        // Column 3 of an EXPLAIN QUERY PLAN row is its detail text, which names the index used.
        QSqlQuery plan = run(QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM spxx WHERE "
                                            "%1 = 'k002' COLLATE NOCASE AND ID <> -1")
                                 .arg(column));
        ASSERT_TRUE(plan.next());
        EXPECT_TRUE(plan.value(3).toString().contains(QStringLiteral("spxx_%1_nocase").arg(column)))
            << plan.value(3).toString().toStdString();
    }
    // 2 is SQLite's FULL synchronous mode.
    EXPECT_EQ(rows(QStringLiteral("PRAGMA synchronous")), QStringLiteral("2"));
}

TEST_F(GoodsImportTest, ManyRowsShareCommitsAndADuplicateAmongThemDropsOnlyItself)
{
    // Row 30's number M30 clashes with m30 when case is ignored.
    addGoods(QStringLiteral("旧货"), QStringLiteral("m30"), QStringLiteral("690"));
    QByteArray text;
    // Sixty rows, 货1 to 货60, with quantity row % 7. For example, rows 7, 14 and so on have
    // quantity 0.
    for (int row = 1; row <= 60; ++row)
        text += QStringLiteral("货%1,M%1,%2\r\n").arg(row).arg(row % 7).toUtf8();
    const auto wizard = open<TFmspImportTextClient>();
    chooseFile(*wizard, write(QStringLiteral("many.txt"), text));
    click(wizard->rdoDouHao);
    click(wizard->chkFirstRow);
    click(wizard->btnNext);
    map(*wizard, 1, 1);
    map(*wizard, 2, 2);
    map(*wizard, 10, 3);
    click(wizard->btnNext);
    import(*wizard);

    // Only the clash with m30 is reported; the 59 rows around it are stored.
    EXPECT_EQ(m_dialogs.texts().count(QStringLiteral(" 导入有错误,编号重复。")), 1);
    EXPECT_EQ(wizard->lblImportStatus->text(), QStringLiteral("已导入 59 条。"));
    // GLOB is case-sensitive, so the existing m30 is not counted: 60 − 1 = 59.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM spxx WHERE sbh GLOB 'M*'")),
              QStringLiteral("59"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM spxx WHERE spmc = '货30'")),
              QStringLiteral("0"));
    // Every stored row has exactly its own movement, a quantity of 0 included.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM spkc")), QStringLiteral("59"));
    // The join matches each movement on goods ID, quantity and name. Equal counts mean no movement
    // is missing, extra or attached to another row.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM spkc k JOIN spxx s ON k.spid = s.ID "
                                  "AND k.sl = s.sl AND k.spmc = s.spmc")),
              rows(QStringLiteral("SELECT COUNT(*) FROM spkc")));
    EXPECT_FALSE(m_module->connClient.inTransaction());
}

TEST_F(GoodsImportTest, StopMidImportOfAGbkFileKeepsEachStoredRowWithItsMovement)
{
    // More rows than one slice of the import stores.
    constexpr int Rows = 20000;
    // Tab-separated with a title row. Each row's quantity equals its number, for example G123 with
    // quantity 123.
    QString text = QStringLiteral("名称\t编号\t数量\r\n");
    for (int row = 1; row <= Rows; ++row)
        text += QStringLiteral("果汁%1\tG%1\t%1\r\n").arg(row);
    // The optional is empty when the text cannot be encoded.
    const std::optional<QByteArray> gbk = EncodeGbk(text);
    ASSERT_TRUE(gbk);
    const auto wizard = open<TFmspImportTextClient>();
    chooseFile(*wizard, write(QStringLiteral("gbk.txt"), *gbk));
    click(wizard->rdoTab);
    // The sample shows the Chinese headers and names intact, so the GBK bytes are read back as the
    // same text.
    EXPECT_EQ(wizard->lvSampleData->horizontalHeaderItem(0)->text(), QStringLiteral("名称"));
    EXPECT_EQ(wizard->lvSampleData->item(1, 0)->text(), QStringLiteral("果汁2"));
    click(wizard->btnNext);
    map(*wizard, 1, 1);
    map(*wizard, 2, 2);
    map(*wizard, 10, 3);
    click(wizard->btnNext);
    // "停止" queued while rows are being stored: the import ends before its next slice.
    click(wizard->btnImport);
    // One pass of the event loop lets the import start before the stop click is queued. The count
    // checks below require that some rows, but not all, were stored.
    QCoreApplication::processEvents();
    click(wizard->btnStop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard->btnStop->isEnabled(); },
                                HangGuardMilliseconds));
    const qint64 stored = rows(QStringLiteral("SELECT COUNT(*) FROM spxx")).toLongLong();
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, Rows);
    EXPECT_EQ(wizard->lblImportStatus->text(), QStringLiteral("已导入 %1 条。").arg(stored));
    // Each stored row with its own movement of its quantity.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM spxx s JOIN spkc k ON k.spid = s.ID "
                                  "AND k.sl = s.sl AND s.sl = substr(s.sbh, 2)")),
              QString::number(stored));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM spkc")), QString::number(stored));
    EXPECT_FALSE(m_module->connClient.inTransaction());
}

// name becomes the instantiated test's suffix.
struct WorkbookCase {
    const char *name;
    // The workbook's path, made in `folder` when it is written.
    QString (*make)(const QString &folder);
};

// The number-list import's sheet: numbers in column A under "手机号码", names in column B.
QString NumbersXlsx(const QString &folder)
{
    excel::XlsxWorkbook book;
    book.addWorksheet(QStringLiteral("号码"));
    book.writeText(0, 0, QStringLiteral("手机号码"));
    book.writeText(0, 1, QStringLiteral("姓名"));
    // A whole number written as a number is shown as plain digits in the sample, as 13800138000.
    book.writeNumber(1, 0, 13800138000.0);
    book.writeText(1, 1, QStringLiteral("张三"));
    // A name without a number: logged as 李四 and not stored.
    book.writeText(2, 1, QStringLiteral("李四"));
    // These rows have numbers but no names. They are not stored and leave no log line, since only
    // one row is imported and one line logged.
    book.writeNumber(3, 0, 13900139000.0);
    book.writeText(4, 0, QStringLiteral("  15000150000 "));
    book.writeNumber(5, 0, 2.5);
    // An empty second sheet, so the sheet list holds two entries.
    book.addWorksheet(QStringLiteral("第二页"));
    const QString path = folder + QStringLiteral("/numbers.xlsx");
    EXPECT_TRUE(book.save(path));
    return path;
}

// Runs the import fixture once per WorkbookCase.
class GoodsImportExcelTest : public GoodsImportTest,
                             public testing::WithParamInterface<WorkbookCase> {};

TEST_P(GoodsImportExcelTest, WorkbooksOfEitherFormatGiveTheSameGoods)
{
    const auto wizard = open<TFmSPImportExcelClient>();
    // Unlike the text wizard, this title has no spaces around the brackets.
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("导入商品信息到[饮料]分类中"));
    chooseFile(*wizard, GetParam().make(m_folder.path()));
    ASSERT_EQ(wizard->lbSheets->count(), 2);
    // The sheet is selected and also clicked, after which the sample shows its two columns.
    wizard->lbSheets->setCurrentRow(0);
    QTest::mouseClick(wizard->lbSheets->viewport(), Qt::LeftButton, {},
                      wizard->lbSheets->visualItemRect(wizard->lbSheets->item(0)).center());
    ASSERT_EQ(wizard->lvSampleData->columnCount(), 2);
    EXPECT_EQ(wizard->lvSampleData->item(0, 0)->text(), QStringLiteral("13800138000"));
    click(wizard->btnNext);
    // The name line takes column 2 (names) and the number line takes column 1 (phone numbers).
    map(*wizard, 1, 2);
    map(*wizard, 2, 1);
    click(wizard->btnNext);
    import(*wizard);
    EXPECT_EQ(wizard->lblImportStatus->text(), QStringLiteral("已导入 1 条。"));
    EXPECT_EQ(log(*wizard), QStringList{QStringLiteral("[李四]  商品编号为空，未导入。")});
    EXPECT_EQ(goods(), QStringLiteral("张三|13800138000|0|0|%1|饮料").arg(m_groupId));
    // The workbook wizard closes itself shortly after.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard->isVisible(); }, HangGuardMilliseconds));

    // A damaged workbook: told, nothing read, nothing stored.
    const auto damaged = open<TFmSPImportExcelClient>();
    // The bytes start with a zip signature but hold no workbook.
    chooseFile(*damaged, write(QStringLiteral("bad.xlsx"), "PK\x03\x04 damaged"));
    // The message names the file, the wizard stays on its first page, and only the goods from the
    // first half of this test remain.
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("bad.xlsx")));
    EXPECT_EQ(damaged->pages->currentIndex(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM spxx")), QStringLiteral("1"));
}

// The xlsx case is built at run time. The xls case reads a prepared file with the same content.
INSTANTIATE_TEST_SUITE_P(
    Formats, GoodsImportExcelTest,
    testing::Values(WorkbookCase{"xlsx", NumbersXlsx},
                    WorkbookCase{"xls",
                                 [](const QString &) {
                                     // The folder argument is ignored here.
                                     return QStringLiteral(TELVORO_EXCEL_TEST_DATA "/numbers.xls");
                                 }}),
    [](const testing::TestParamInfo<WorkbookCase> &info) { return std::string(info.param.name); });

} // namespace
