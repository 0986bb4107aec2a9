/*
 * Drives the Excel and text member import wizards the way a user would: button clicks, queued file
 * names and real mouse clicks. It then checks the stored Custom rows, the wizard log and the
 * status line. MemberImportTest adds helpers to MemberEditorFixture: open shows a wizard for a
 * group, chooseFile passes page 1, map ties a field line to a source column, and member and
 * imported read results back. Each test goes through the pages in order: file, sheet or separator,
 * mapping, import. One test lowers the static TMemberImportWizard::SliceRows, which TearDown
 * restores; the last test reaches the wizard through the member page commands and a modal dialog.
 */
#include "customers/TFmImportExcelClient.h"
#include "customers/TFmImportTextClient.h"
#include "customers/member_import_commands.h"
#include "customers/member_list_commands.h"
#include "customers/member_page.h"
#include "customers/member_search_commands.h"
#include "customers/Tcustomgl_Form.h"
#include "data/pinyin.h"
#include "platform/excel/xlsx_workbook.h"
#include "tests/customers/member_editor_fixture.h"
#include "tests/support/hang_guard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QFile>

namespace {

const QString Data = QStringLiteral(TELVORO_CUSTOMERS_TEST_DATA);

// The wizards over an open account, driven through the event loop as a user would.
class MemberImportTest : public MemberEditorFixture {
protected:
    void TearDown() override
    {
        // SliceRows is static and outlives the test, so it is set back to 500 before the fixture
        // tears down.
        TMemberImportWizard::SliceRows = 500;
        MemberEditorFixture::TearDown();
    }

    template <typename Wizard>
    std::unique_ptr<Wizard> open(const QString &group = QStringLiteral("默认分组"))
    {
        // The group id and name are given before the window shows; the titles checked below carry
        // the name.
        auto wizard = std::make_unique<Wizard>();
        wizard->setGroup(QString::number(m_groupId), group);
        wizard->show();
        return wizard;
    }
    // Page 1: the file chosen through the file dialog, then "下一步".
    void chooseFile(TMemberImportWizard &wizard, const QString &path)
    {
        // Queued first, so the dialog opened by the browse click takes this name; "下一步" then
        // leaves page 1.
        m_dialogs.queueFileName(path);
        click(wizard.bsSkinSpeedButton1);
        click(wizard.btnNext);
    }
    static void clickItem(QListWidget *list, int row)
    {
        QListWidgetItem *item = list->item(row);
        // Scrolled into view so visualItemRect lies inside the viewport. A real mouse click
        // selects the sheet as a user would, instead of setting the current item.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
    // Field line (from 1) onto source column (from 1) with the map button.
    static void map(TMemberImportWizard &wizard, int line, int column)
    {
        // Lines and columns count from 1 in this helper and from 0 in the trees; bsSkinButton3
        // ties the two current items together.
        wizard.lvDbCols->setCurrentItem(wizard.lvDbCols->topLevelItem(line - 1));
        wizard.lvExcelCols->setCurrentItem(wizard.lvExcelCols->topLevelItem(column - 1));
        click(wizard.bsSkinButton3);
    }
    static QStringList log(const TMemberImportWizard &wizard)
    {
        // Empty lines are dropped, so a run with no errors gives an empty list.
        return wizard.mmolog->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    }
    QString member(const QString &name, const QString &columns)
    {
        // Ordered by ID so results over duplicate names, such as a group_concat, come in insertion
        // order.
        return text(QStringLiteral("SELECT %1 FROM Custom WHERE khmc = ? ORDER BY ID").arg(columns),
                    {name});
    }
    // Members of the group besides the walk-in customer.
    qint64 imported()
    {
        // Counts by lidtext and leaves out the walk-in customer 零散客户.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE lidtext = ? AND khmc <> ?"),
                      {QStringLiteral("默认分组"), QStringLiteral("零散客户")});
    }
    void save(QWidget &window, const char *name)
    {
        EXPECT_TRUE(window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/") + QLatin1String(name)));
    }
};

TEST_F(MemberImportTest, SheetValuesFollowTheFieldRulesAndTheIdNumber)
{
    const auto wizard = open<TFmImportExcelClient>(QStringLiteral("默认分组"));
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("导入客户信息到[默认分组]分类中"));
    EXPECT_EQ(wizard->lblPageCaption->text(), QStringLiteral("导入会员信息到[默认分组]分类中"));
    // 22 fixed field lines, then 12 custom ones. Index 21 is 关键字, and index 22 + 8 is 自定义.业务员.
    ASSERT_EQ(wizard->lvDbCols->topLevelItemCount(), 22 + 12);
    EXPECT_EQ(wizard->lvDbCols->topLevelItem(21)->text(0), QStringLiteral("关键字"));
    EXPECT_EQ(wizard->lvDbCols->topLevelItem(22 + 8)->text(0), QStringLiteral("自定义.业务员"));
    save(*wizard, "member_import_excel_page1.png");

    // Each "下一步" without the input its page needs is refused with a message, and the page does not
    // change.
    click(wizard->btnNext);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请选择要导入的EXCEL文件。"));
    chooseFile(*wizard, Data + QStringLiteral("/members.xls"));
    ASSERT_EQ(wizard->pages->currentIndex(), 1);
    // The sample workbook has two sheets; none is selected until clickItem.
    EXPECT_EQ(wizard->lbSheets->count(), 2);
    click(wizard->btnNext);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请选择一个工作薄。"));
    clickItem(wizard->lbSheets, 0);
    ASSERT_EQ(wizard->lvSampleData->columnCount(), 5);
    EXPECT_EQ(wizard->lvSampleData->horizontalHeaderItem(0)->text(), QStringLiteral("姓名"));
    // The first row becomes the headers, so 姓名 heads column 0 and the data starts with
    // 13800138000.
    EXPECT_EQ(wizard->lvSampleData->rowCount(), 6);
    EXPECT_EQ(wizard->lvSampleData->item(0, 1)->text(), QStringLiteral("13800138000"));
    save(*wizard, "member_import_excel_page2.png");
    click(wizard->btnNext);
    ASSERT_EQ(wizard->pages->currentIndex(), 2);
    EXPECT_EQ(wizard->lvExcelCols->topLevelItemCount(), 5);
    click(wizard->btnNext);
    // Only name and mobile are required, and the name is checked first.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("姓名不能为空。"));
    map(*wizard, 1, 1);
    click(wizard->btnNext);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("手机号码不能为空。"));
    for (const auto &[line, column] : {std::pair{2, 2}, {5, 3}, {8, 4}, {18, 5}})
        map(*wizard, line, column);
    EXPECT_EQ(wizard->lvDbCols->topLevelItem(17)->text(1), QStringLiteral("身份证"));
    save(*wizard, "member_import_excel_page3.png");
    click(wizard->btnNext);
    ASSERT_EQ(wizard->pages->currentIndex(), 3);
    // On the last page "下一步" is off; btnImport starts the run.
    EXPECT_FALSE(wizard->btnNext->isEnabled());

    click(wizard->btnImport);
    // Four rows are stored, and the row with an empty mobile is logged by name.
    EXPECT_EQ(wizard->lblImportStatus->text(), QStringLiteral("已导入 4 条。"));
    EXPECT_EQ(log(*wizard), QStringList{QStringLiteral("[赵六] 手机号字段为空。")});
    save(*wizard, "member_import_excel_page4.png");
    // The wizard closes itself shortly after the end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard->isVisible(); }, HangGuardMilliseconds));

    struct Case {
        const char *name;
        const char *stored;
    };
    // mobile | sex | birthday | ID number: a date with a time, "00:00:00" and a non-date text;
    // "男" kept and "M" not; the ID number giving sex and birthday.
    const Case cases[] = {
        {"张三", "13800138000|男|1990-05-06||"},
        {"李四", "13800138001||||"},
        {"王五", "13800138002|男|1980-02-15|110101198002151234|"},
        {"孙七", "13800138000|女|2001-02-03||"},
    };
    // substr keeps only the day of sr, so a stored time is ignored. For 王五, characters 7 to 14 of
    // the ID number, 19800215, give 1980-02-15, and its seventeenth digit, 3, is odd, with 男
    // stored.
    const QString columns = QStringLiteral(
        "sj || '|' || ifnull(xb, '') || '|' || ifnull(substr(sr, 1, 10), '') || '|' || "
        "ifnull(sfz, '') || '|'");
    for (const Case &c : cases) {
        EXPECT_EQ(member(QString::fromUtf8(c.name), columns), QString::fromUtf8(c.stored))
            << c.name;
    }
    // jm is filled from PinyinInitials of the name, and lid from the group the wizard was opened
    // for.
    EXPECT_EQ(member(QStringLiteral("张三"), QStringLiteral("jm || '|' || lid")),
              PinyinInitials(QStringLiteral("张三")) + u'|' + QString::number(m_groupId));
    EXPECT_EQ(imported(), 4);
}

TEST_F(MemberImportTest, TitleRowOnOrOffAndAutomaticMapping)
{
    QTemporaryDir folder;
    excel::XlsxWorkbook book;
    book.addWorksheet(QStringLiteral("名单"));
    const QStringList row0 = {QStringLiteral("姓名"), QStringLiteral("手机"), QStringLiteral("手机2"),
                              QStringLiteral("介绍人"), QStringLiteral("性别")};
    for (int column = 0; column < row0.size(); ++column)
        book.writeText(0, column, row0[column]);
    book.writeText(1, 0, QStringLiteral("甲"));
    // A number cell: it must come back as the text 13700000001, with no decimals or exponent.
    book.writeNumber(1, 1, 13700000001.0);
    book.writeText(1, 4, QStringLiteral("女"));
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    ASSERT_TRUE(book.save(path));

    // Two runs over the same file: first with the first row as titles, then with chkFirstRow
    // clicked off so that row is data.
    for (const bool titleRow : {true, false}) {
        SCOPED_TRACE(titleRow);
        const auto wizard = open<TFmImportExcelClient>();
        chooseFile(*wizard, path);
        clickItem(wizard->lbSheets, 0);
        if (!titleRow)
            click(wizard->chkFirstRow);
        // With the titles off there are two data rows, headed 列1 to 列5.
        EXPECT_EQ(wizard->lvSampleData->rowCount(), titleRow ? 1 : 2);
        EXPECT_EQ(wizard->lvSampleData->horizontalHeaderItem(4)->text(),
                  titleRow ? QStringLiteral("性别") : QStringLiteral("列5"));
        click(wizard->btnNext);
        click(wizard->bsSkinButton5);
        // Lines 1 to 5 take columns 1 to 5, line 5 ("性别") the fifth; nothing past them.
        EXPECT_EQ(wizard->lvDbCols->topLevelItem(0)->text(1), titleRow ? QStringLiteral("姓名") : QStringLiteral("列1"));
        EXPECT_EQ(wizard->lvDbCols->topLevelItem(4)->text(0), QStringLiteral("性别"));
        EXPECT_EQ(wizard->lvDbCols->topLevelItem(4)->text(1), titleRow ? QStringLiteral("性别") : QStringLiteral("列5"));
        EXPECT_EQ(wizard->lvDbCols->topLevelItem(5)->text(1), QString());
        click(wizard->btnNext);
        click(wizard->btnImport);
    }
    // The title row went in only once the box was off; the data row both times.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc = ?"), {QStringLiteral("姓名")}), 1);
    // The data row is stored once per run, the number cell as 13700000001 and sex 女 each time.
    EXPECT_EQ(member(QStringLiteral("甲"), QStringLiteral("group_concat(sj || xb)")),
              QStringLiteral("13700000001女,13700000001女"));
}

// A stray cell in the last column (XFD) of every row: the window reads the first 256 columns
// and offers the first 200 of them, reads the sheet off its own thread while it keeps turning its events, and imports.
TEST_F(MemberImportTest, SheetReachingTheLastColumnIsReadAwayFromTheWindowAndImports)
{
    QTemporaryDir folder;
    excel::XlsxWorkbook book;
    book.addWorksheet(QStringLiteral("名单"));
    book.writeText(0, 0, QStringLiteral("姓名"));
    book.writeText(0, 1, QStringLiteral("手机"));
    // Every row has a cell at column index 16383, the last a sheet allows, so the used range spans
    // all columns.
    constexpr int Rows = 3000;
    for (int row = 1; row <= Rows; ++row) {
        book.writeText(row, 0, QStringLiteral("会员%1").arg(row));
        book.writeNumber(row, 1, 13700000000.0 + row);
        book.writeText(row, 16383, QStringLiteral("x"));
    }
    const QString path = folder.filePath(QStringLiteral("wide.xlsx"));
    ASSERT_TRUE(book.save(path));

    const auto wizard = open<TFmImportExcelClient>();
    chooseFile(*wizard, path);
    ASSERT_EQ(wizard->pages->currentIndex(), 1);
    // Due before the click: it runs inside the wait for the reading.
    bool disabledWhileReading = false;
    // Queued before the click, so it runs from inside the event loop that waits for the reading.
    // It sees the window disabled only if events keep turning while the sheet is read.
    QTimer::singleShot(0, wizard.get(),
                       [&] { disabledWhileReading = !wizard->isEnabled(); });
    clickItem(wizard->lbSheets, 0);
    EXPECT_TRUE(disabledWhileReading);
    // Enabled again once the sheet has been read.
    EXPECT_TRUE(wizard->isEnabled());
    // Of the columns read, 200 are offered, both here and on the mapping page.
    ASSERT_EQ(wizard->lvSampleData->columnCount(), 200);
    EXPECT_EQ(wizard->lvSampleData->horizontalHeaderItem(1)->text(), QStringLiteral("手机"));
    EXPECT_EQ(wizard->lvSampleData->item(0, 1)->text(), QStringLiteral("13700000001"));
    click(wizard->btnNext);
    EXPECT_EQ(wizard->lvExcelCols->topLevelItemCount(), 200);
    map(*wizard, 1, 1);
    map(*wizard, 2, 2);
    click(wizard->btnNext);
    click(wizard->btnImport);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard->isVisible(); }, HangGuardMilliseconds));
    // All 3000 rows arrive; row 3000 has 13700000000 + 3000 = 13700003000.
    EXPECT_EQ(imported(), Rows);
    EXPECT_EQ(member(QStringLiteral("会员3000"), QStringLiteral("sj")),
              QStringLiteral("13700003000"));
}

// The text tests run once per file name given as the parameter.
class MemberImportTextTest : public MemberImportTest,
                             public testing::WithParamInterface<const char *> {};

TEST_P(MemberImportTextTest, TextFilesOfEitherEncodingGiveTheSameMembers)
{
    const auto wizard = open<TFmImportTextClient>();
    // The text wizard's title has spaces around the group name, unlike the Excel one.
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("导入会员信息到 [ 默认分组 ] 分类中"));
    chooseFile(*wizard, Data + u'/' + QLatin1String(GetParam()));
    ASSERT_EQ(wizard->pages->currentIndex(), 1);
    click(wizard->btnNext);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请输入一个分隔符。"));
    // "其它" with a letter: the letter splits whatever its case.
    click(wizard->rdoQiTa);
    // Here the letter splits nothing, so the sample stays one column.
    QTest::keyClicks(wizard->edtSeperator, QStringLiteral("x"));
    EXPECT_EQ(wizard->lvSampleData->columnCount(), 1);
    wizard->edtSeperator->clear();
    click(wizard->rdoDouHao);
    // Comma gives four columns, with headers from the first line.
    ASSERT_EQ(wizard->lvSampleData->columnCount(), 4);
    EXPECT_EQ(wizard->lvSampleData->horizontalHeaderItem(2)->text(), QStringLiteral("业务员"));
    EXPECT_EQ(wizard->lvSampleData->item(1, 2)->text(), QStringLiteral("小李"));
    // A line with fewer fields leaves its missing cells with no item at all.
    EXPECT_EQ(wizard->lvSampleData->item(1, 3), nullptr);
    save(*wizard, "member_import_text_page2.png");
    click(wizard->btnNext);
    map(*wizard, 1, 1);
    map(*wizard, 2, 2);
    map(*wizard, 22 + 9, 3);
    // 吴二's value in column 4 fails to import. The error is logged, and the member is still stored
    // with an empty bz.
    map(*wizard, 10, 4);
    click(wizard->btnNext);
    click(wizard->btnImport);
    // Both rows are stored despite the logged error.
    EXPECT_EQ(wizard->lblImportStatus->text(), QStringLiteral("已导入 2 条。"));
    EXPECT_EQ(log(*wizard), QStringList{QStringLiteral("[吴二]  备注 导入有错误。")});
    save(*wizard, "member_import_text_page4.png");
    // The text wizard stays open, ready to finish.
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(wizard->btnFinish->isEnabled());
    const QString columns = QStringLiteral("sj || '|' || ywy || '|' || ifnull(bz, '') || '|' || jm");
    EXPECT_EQ(member(QStringLiteral("周一"), columns),
              QStringLiteral("13900000001|小王|老客户|") + PinyinInitials(QStringLiteral("周一")));
    EXPECT_EQ(member(QStringLiteral("吴二"), columns),
              QStringLiteral("13900000002|小李||") + PinyinInitials(QStringLiteral("吴二")));
    // Guards the checks above: if PinyinInitials returned an empty string, they would also pass
    // with an empty jm.
    EXPECT_FALSE(PinyinInitials(QStringLiteral("周一")).isEmpty());
}

// Both files must give the same members, log and status.
INSTANTIATE_TEST_SUITE_P(Encodings, MemberImportTextTest,
                         testing::Values("members_gbk.txt", "members_utf8.txt"));

TEST_F(MemberImportTest, DateTextsKeepTheirDayWhicheverSeparatorTheyUse)
{
    struct Case {
        const char *name;
        const char *birthday;
        const char *expiry;
        // The stored days, birthday | expiry.
        const char *stored;
    };
    // Either separator, with or without a time; a text of the form that names no day is
    // logged, one of another form is left empty.
    const Case cases[] = {
        {"甲", "1992/07/12", "1992/07/12 08:30:00", "1992-07-12|1992-07-12"},
        {"乙", "1992-07-12 08:30:00", "2030/01/31", "1992-07-12|2030-01-31"},
        {"丙", "1992/13/45", "1992/7/12", "|"},
        {"丁", "1992.07.12", "1992年7月12日", "|"},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dates.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each line gets its own mobile, 13900000011 to 13900000014, from the pre-incremented counter.
    int mobile = 10;
    for (const Case &c : cases) {
        // Written as raw UTF-8 bytes with CRLF endings and no title row.
        file.write(QByteArray(c.name) + ",139000000" + QByteArray::number(++mobile) + ","
                   + c.birthday + "," + c.expiry + "\r\n");
    }
    file.close();

    const auto wizard = open<TFmImportTextClient>();
    chooseFile(*wizard, path);
    click(wizard->rdoDouHao);
    // The file has no titles, so the first line is switched to data.
    click(wizard->chkFirstRow);
    ASSERT_EQ(wizard->lvSampleData->columnCount(), 4);
    click(wizard->btnNext);
    for (const auto &[line, column] : {std::pair{1, 1}, {2, 2}, {8, 3}, {9, 4}})
        map(*wizard, line, column);
    click(wizard->btnNext);
    click(wizard->btnImport);
    EXPECT_EQ(wizard->lblImportStatus->text(), QStringLiteral("已导入 4 条。"));
    // Only 丙's birthday is logged: slashes, but month 13 and day 45. Its expiry 1992/7/12, with
    // one-digit month and day, and both of 丁's dates are left empty with no log line.
    EXPECT_EQ(log(*wizard), QStringList{QStringLiteral("[丙]  生日 导入有错误。")});
    const QString columns = QStringLiteral(
        "ifnull(substr(sr, 1, 10), '') || '|' || ifnull(substr(hydq, 1, 10), '')");
    for (const Case &c : cases) {
        EXPECT_EQ(member(QString::fromUtf8(c.name), columns), QString::fromUtf8(c.stored))
            << c.name;
    }
}

TEST_F(MemberImportTest, StopKeepsTheStoredSlicesAndUnreadableFilesStayOnTheFirstPage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("many.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int row = 1; row <= 5; ++row)
        file.write(QStringLiteral("会员%1x1380000000%1\r\n").arg(row).toUtf8());
    file.close();

    // Two rows per slice, so the five rows need three slices.
    TMemberImportWizard::SliceRows = 2;
    const auto wizard = open<TFmImportTextClient>();
    chooseFile(*wizard, path);
    // A typed letter splits the lines whatever its case.
    click(wizard->rdoQiTa);
    QTest::keyClicks(wizard->edtSeperator, QStringLiteral("X"));
    // Without a title row all five lines are data; item(4, 1) is the fifth mobile.
    click(wizard->chkFirstRow);
    EXPECT_EQ(wizard->lvSampleData->item(4, 1)->text(), QStringLiteral("13800000005"));
    click(wizard->btnNext);
    // Automatic mapping, then on to the last page.
    click(wizard->bsSkinButton5);
    click(wizard->btnNext);
    // "停止" arrives while the first slice is being stored.
    QMetaObject::invokeMethod(wizard->btnImport, &QAbstractButton::click, Qt::QueuedConnection);
    QMetaObject::invokeMethod(wizard->btnStop, &QAbstractButton::click, Qt::QueuedConnection);
    // Both queued clicks run in this one pass. The import starts, and the stop, handled while the
    // first slice is stored, ends the run after that slice.
    QCoreApplication::processEvents();
    // The first slice of two rows is kept and the rest never stored. No transaction is left open,
    // and the buttons are back in their ready state.
    EXPECT_EQ(wizard->lblImportStatus->text(), QStringLiteral("已导入 2 条。"));
    EXPECT_FALSE(m_module->connClient.inTransaction());
    EXPECT_FALSE(wizard->btnStop->isEnabled());
    EXPECT_TRUE(wizard->btnImport->isEnabled());
    EXPECT_EQ(imported(), 2);

    // A damaged workbook and an empty text file say why and import nothing.
    QFile bad(folder.filePath(QStringLiteral("bad.xlsx")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A zip signature followed by junk, so the file starts like a workbook but cannot be read.
    bad.write("PK\x03\x04 damaged");
    bad.close();
    const auto excel = open<TFmImportExcelClient>();
    chooseFile(*excel, bad.fileName());
    // The message names the file, and the wizard stays on its first page.
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("bad.xlsx")));
    EXPECT_EQ(excel->pages->currentIndex(), 0);
    QFile empty(folder.filePath(QStringLiteral("empty.txt")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // Only a line break, so there is nothing to import.
    empty.write("\r\n");
    empty.close();
    const auto text = open<TFmImportTextClient>();
    chooseFile(*text, empty.fileName());
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("文件中没有可导入的内容：empty.txt"));
    EXPECT_EQ(text->pages->currentIndex(), 0);
    // Neither failed file added members; the count is still the two from the stopped run.
    EXPECT_EQ(imported(), 2);
}

TEST_F(MemberImportTest, TwoRowsOfOneNumberBecomeTwoMembersAndTheFilterOffersTheLower)
{
    showRightRefusals();
    QWidget window;
    QWidget pageWidget;
    new QVBoxLayout(&pageWidget);
    // TMemberPage and the command objects are built around a bare window and page widget; imports
    // supplies the buttons and menu items used below.
    auto *page = new TMemberPage(window, pageWidget);
    new TMemberSearchCommands(window, *page);
    auto *list = new TMemberListCommands(window, *page);
    auto *imports = new TMemberImportCommands(window, *page);
    pageWidget.show();
    page->reload();
    // None of the three menu items is shown.
    EXPECT_FALSE(imports->MenuItem14->isVisible() || imports->MenuItem26->isVisible()
                 || imports->MenuItem15->isVisible());

    // No group chosen, then the root: refused before any wizard.
    page->tvClientType->setCurrentItem(nullptr);
    click(imports->btnImportExcelClient);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请选择一个会员类型。"));
    // The top item is the root. The import refuses it too and asks for a sub type.
    page->tvClientType->setCurrentItem(page->tvClientType->topLevelItem(0));
    click(imports->btnImportTextClient);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请选择一个子会员类型。"));
    // With right 10 off, the import is refused; it is switched back on before the real run.
    Session.OperatorRights[10] = false;
    click(imports->btnImportExcelClient);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限导入会员资料，请联系管理。"));
    Session.OperatorRights[10] = true;

    // Searched recursively because 默认分组 sits below the root.
    page->tvClientType->setCurrentItem(page->tvClientType->findItems(
        QStringLiteral("默认分组"), Qt::MatchExactly | Qt::MatchRecursive).first());
    // Answers the wizard when it opens modally. It runs every page on members.xls with automatic
    // mapping, waits for the wizard to close itself, and returns its result.
    m_dialogs.queueModal([&](QDialog *form) {
        auto &wizard = *static_cast<TFmImportExcelClient *>(form);
        wizard.show();
        chooseFile(wizard, Data + QStringLiteral("/members.xls"));
        clickItem(wizard.lbSheets, 0);
        click(wizard.btnNext);
        click(wizard.bsSkinButton5);
        click(wizard.btnNext);
        click(wizard.btnImport);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard.isVisible(); }, HangGuardMilliseconds));
        return wizard.result();
    });
    click(imports->btnImportExcelClient);
    // A single log line covers the whole Excel import.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                     {QStringLiteral("客户资料EXCEL导入")}),
              1);
    const qint64 lower = scalar(QStringLiteral("SELECT ID FROM Custom WHERE khmc = ?"), {QStringLiteral("张三")});
    // members.xls holds two rows with 13800138000, and both become members.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE sj = ?"), {QStringLiteral("13800138000")}), 2);
    // The dialog opened by bsSkinButton24 must offer a single row for that number, 张三, the member
    // with the lower ID; it is closed with Rejected.
    m_dialogs.queueModal([&](QDialog *form) {
        auto &dialog = *static_cast<Tcustomgl_Form *>(form);
        EXPECT_EQ(dialog.qryClientType->model()->rowCount(), 1);
        EXPECT_EQ(dialog.qryClientType->model()->index(0, 0).data().toString(), QStringLiteral("张三"));
        return int(QDialog::Rejected);
    });
    click(list->bsSkinButton24);
    // Closing the dialog leaves 张三's row in place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE ID = ?"), {lower}), 1);
}

} // namespace
