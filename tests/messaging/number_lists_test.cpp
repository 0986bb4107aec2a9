/*
 * Exercises the SMS tab's number list through its own widgets: typing numbers in, the query mode,
 * deleting and clearing, the character, duplicate and invalid filters, export to text, and imports
 * from text files, the clipboard dialog and Excel workbooks. Each test gets a fresh TSmsTab and
 * reads results back from the list, the count panel pnlTelStat and the fixture's m_dialogs
 * recorder. Any answer, file name or modal handler a command will need is queued on m_dialogs
 * before the action that asks for it, because the question comes during that same click or
 * keystroke. The duplicate and invalid filters finish later, so tests wait for the list's controls
 * to come back before checking.
 */
#include "core/gbk_text.h"
#include "messaging/number_lists/TFmImportFromClipboard.h"
#include "messaging/number_lists/TFmImportFromExcel.h"
#include "messaging/number_lists/TFmInvalidPhone.h"
#include "messaging/number_lists/number_list_commands.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "platform/excel/xlsx_workbook.h"
#include "tests/support/hang_guard.h"
#include "tests/support/home_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class NumberListsTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        Account.SmsSignature = QStringLiteral("测试店");
        m_tab = std::make_unique<TSmsTab>();
        m_page = m_tab->sendPage;
        // A fixed size and a shown window give the widgets real geometry, which the mouse clicks
        // on rows and the saved pictures below depend on.
        m_tab->resize(1000, 560);
        m_tab->show();
    }

    void TearDown() override
    {
        // Any number filter is stopped before the tab, whose lists the filters update, is
        // destroyed; the base fixture is torn down last, after everything that uses it.
        StopNumberFilters();
        m_tab.reset();
        HomeFixture::TearDown();
    }

    QStringList items(const QListWidget *list) const
    {
        // Texts come back in row order, empty for an empty widget, so whole list contents compare
        // in one EXPECT_EQ.
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts.append(list->item(row)->text());
        return texts;
    }

    void setItems(QListWidget *list, const QStringList &texts)
    {
        // Fills the widget directly, bypassing the page's input checks, so duplicates and
        // non-numbers can be planted; the count panel is not refreshed here.
        list->clear();
        list->addItems(texts);
    }

    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Runs a filter command and waits until its list's controls are back.
    void runFilter(QPushButton *button)
    {
        click(button);
        // btnFilterDuplicate is watched for either filter because a running filter disables the
        // list's controls, this button among them, until it completes; past HangGuardMilliseconds
        // the assertion fails instead of the test hanging.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->btnFilterDuplicate->isEnabled(); },
                                    HangGuardMilliseconds));
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // The file goes under the fixture's home directory and its full path is returned; a failed
        // open is recorded as a failure but the path is still returned, and the file is flushed
        // and closed when it leaves scope.
        QFile file(homePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    std::unique_ptr<TSmsTab> m_tab;
    TSmsSendPage *m_page = nullptr;
};

// An 11-digit mobile number: typing its eleventh digit makes the edit act at once, adding or
// searching.
const QString Valid = QStringLiteral("13800138000");

TEST_F(NumberListsTest, TypingElevenDigitsAddsAtOnceAndInputRefusesDuplicates)
{
    QTest::keyClicks(m_page->edtNewTel, Valid);
    QTest::keyClicks(m_page->edtNewTel, Valid);
    // Both equal entries are added: the add on the eleventh digit does no duplicate check, and it
    // empties the edit each time.
    EXPECT_EQ(items(m_page->lbTelphone), (QStringList{Valid, Valid}));
    EXPECT_TRUE(m_page->edtNewTel->text().isEmpty());

    // Letters never reach the edit; Enter runs "输入".
    QTest::keyClicks(m_page->edtNewTel, QStringLiteral("1a2b3"));
    EXPECT_EQ(m_page->edtNewTel->text(), QStringLiteral("123"));
    // Enter adds the three-digit "123" although it is short; this path checks for empty and
    // duplicate input, not for length.
    QTest::keyClick(m_page->edtNewTel, Qt::Key_Return);
    QTest::keyClicks(m_page->edtNewTel, QStringLiteral("123"));
    QTest::keyClick(m_page->edtNewTel, Qt::Key_Return);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("该号码已存在。"));
    // The refused duplicate stays in the edit rather than being cleared.
    EXPECT_EQ(m_page->edtNewTel->text(), QStringLiteral("123"));
    m_page->edtNewTel->clear();
    click(m_page->btnInputPhoneNum);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("手机号码为空。"));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Warning);
    // The list now holds the two typed numbers and the one entered with Enter, and the count panel
    // shows 3.
    EXPECT_EQ(items(m_page->lbTelphone), (QStringList{Valid, Valid, QStringLiteral("123")}));
    EXPECT_EQ(m_page->pnlTelStat->text(), QStringLiteral("共 3 条。"));
}

TEST_F(NumberListsTest, QueryBoxSearchesAndOffersToDelete)
{
    setItems(m_page->lbTelphone, {Valid, QStringLiteral("13900139000")});
    // Checking bsSkinButton391 turns the edit into a search box: the eleventh digit looks the
    // number up instead of adding it, and a miss reports, unchecks the button and leaves the list
    // alone.
    m_page->bsSkinButton391->setChecked(true);
    QTest::keyClicks(m_page->edtNewTel, QStringLiteral("15000150000"));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("未发现任何号码。"));
    EXPECT_FALSE(m_page->bsSkinButton391->isChecked());
    EXPECT_EQ(m_page->lbTelphone->count(), 2);

    m_page->edtNewTel->clear();
    m_page->bsSkinButton391->setChecked(true);
    // Yes is queued before typing because the delete question comes as soon as the eleventh digit
    // arrives; it removes the match, empties the edit and brings the count to 1.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    QTest::keyClicks(m_page->edtNewTel, Valid);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("此号码在号码列表里面，你想删除这个号码吗？"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("询问"));
    EXPECT_EQ(items(m_page->lbTelphone), QStringList{QStringLiteral("13900139000")});
    EXPECT_TRUE(m_page->edtNewTel->text().isEmpty());
    EXPECT_EQ(m_page->pnlTelStat->text(), QStringLiteral("共 1 条。"));
}

TEST_F(NumberListsTest, DeleteClearAndTheCharacterFilter)
{
    setItems(m_page->lbTelphone, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                  QStringLiteral("d")});
    // With nothing selected the button only reports that; with rows 0 and 2 ("a" and "c") selected
    // both go in one click, leaving "b" and "d".
    click(m_page->btnDeletePhoneNum);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("未选择任何号码。"));
    m_page->lbTelphone->item(0)->setSelected(true);
    m_page->lbTelphone->item(2)->setSelected(true);
    click(m_page->btnDeletePhoneNum);
    EXPECT_EQ(items(m_page->lbTelphone), (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
    EXPECT_EQ(m_page->pnlTelStat->text(), QStringLiteral("共 2 条。"));

    // Clearing asks first: No keeps both rows, Yes empties the list.
    m_dialogs.queueAnswer(vcl::Answer::No);
    click(m_page->btnClearPhoneNum);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确定要清空吗？"));
    EXPECT_EQ(m_page->lbTelphone->count(), 2);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_page->btnClearPhoneNum);
    EXPECT_EQ(m_page->lbTelphone->count(), 0);

    setItems(m_page->lbTelphone, {QStringLiteral("138-0013 8000"), QStringLiteral("电话13800138000"),
                                  QStringLiteral("１３8.5")});
    // bsSkinButton107 strips characters in place: "138-0013 8000" loses the hyphen but keeps the
    // space, "电话13800138000" loses its Chinese prefix and becomes Valid, and "１３8.5" loses its
    // full-width digits while the ASCII digit and the dot stay, giving "8.5".
    click(m_page->bsSkinButton107);
    EXPECT_EQ(items(m_page->lbTelphone),
              (QStringList{QStringLiteral("1380013 8000"), Valid, QStringLiteral("8.5")}));
}

TEST_F(NumberListsTest, DuplicateThenInvalidFilterKeepTheFirstOccurrence)
{
    setItems(m_page->lbTelphone, {Valid, QStringLiteral("123"), Valid});
    // Only the first of the two equal numbers stays; the removed copy is listed in the
    // TFmInvalidPhone result form, which counts as one modal dialog.
    runFilter(m_page->btnFilterDuplicate);
    EXPECT_EQ(items(m_page->lbTelphone), (QStringList{Valid, QStringLiteral("123")}));
    ASSERT_EQ(m_dialogs.modalCount(), 1);
    TFmInvalidPhone *form = TFmInvalidPhone::Instance(m_tab.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("过滤掉的重复号码"));
    EXPECT_EQ(form->Memo1->toPlainText(), Valid);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("共过滤掉 1 条。"));

    // The invalid filter then drops "123" and reuses the very same TFmInvalidPhone instance,
    // retitled, with the removed number in its memo.
    runFilter(m_page->btnFilterInvalidPhone);
    EXPECT_EQ(items(m_page->lbTelphone), QStringList{Valid});
    ASSERT_EQ(m_dialogs.modalCount(), 2);
    EXPECT_EQ(TFmInvalidPhone::Instance(m_tab.get()), form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("过滤掉的非法号码"));
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("123"));
    EXPECT_EQ(m_page->pnlTelStat->text(), QStringLiteral("共 1 条。"));
    // The form is shown just long enough to save a picture of it.
    form->show();
    EXPECT_TRUE(form->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/invalid_phone.png")));
    form->hide();

    // With nothing left to remove each filter reports that instead of opening the result form, so
    // the modal count stays at 2, and both busy flags end up cleared.
    runFilter(m_page->btnFilterDuplicate);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("没有重复的手机号码。"));
    runFilter(m_page->btnFilterInvalidPhone);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("没有非法的手机号码。"));
    EXPECT_EQ(m_dialogs.modalCount(), 2);
    EXPECT_FALSE(MainWindowState.FilterDuplicateBusy);
    EXPECT_FALSE(MainWindowState.FilterInvalidBusy);
}

TEST_F(NumberListsTest, FiltersOfTwoListsOverlapAndEachRemovesOnlyItsOwnNumbers)
{
    // The SMS list: 2000 numbers, every fourth one a repeat of the one before.
    QStringList smsNumbers;
    // smsKept is what the duplicate filter must leave behind.
    QStringList smsKept;
    for (int index = 0; index < 2000; ++index) {
        // An index with remainder 3 reuses the index before it, so index 3 gives 13900000002 like
        // index 2, and index 7 gives 13900000006; eight zero-padded digits make every number 11
        // digits long. 500 repeats leave 1500.
        const QString number = QStringLiteral("139%1").arg(index - (index % 4 == 3 ? 1 : 0), 8,
                                                           10, QChar(u'0'));
        smsNumbers.append(number);
        if (index % 4 != 3)
            smsKept.append(number);
    }
    setItems(m_page->lbTelphone, smsNumbers);

    // A second list with its own controls, as the voice and web-message pages attach theirs.
    QWidget page;
    // The widgets are children of the local page, which deletes them at the end of the test.
    auto *list = new QListWidget(&page);
    auto *count = new QLabel(&page);
    auto *duplicateButton = new QPushButton(&page);
    bool controlsEnabled = true;
    bool busy = false;
    NumberListControls controls;
    // kind 2 identifies this list; while its filter runs, MainWindowState.FilterListKind reports
    // 2.
    controls.kind = 2;
    controls.list = list;
    controls.countPanel = count;
    controls.duplicateFilterButton = duplicateButton;
    // The callback records each enable or disable of this list's controls, which the test watches
    // instead of real buttons.
    controls.enableControls = [&](bool enabled) { controlsEnabled = enabled; };
    NumberListCommands second(controls, &page);
    QStringList secondNumbers;
    QStringList secondKept;
    for (int index = 0; index < 2000; ++index) {
        // Every third index from 0 becomes "x" plus the index, which the invalid filter must drop:
        // 667 of the 2000 (indices 0, 3, ..., 1998), leaving 1333; the rest are 138 plus eight
        // zero-padded digits.
        const QString number = index % 3 == 0 ? QStringLiteral("x%1").arg(index)
                                              : QStringLiteral("138%1").arg(index, 8, 10,
                                                                            QChar(u'0'));
        secondNumbers.append(number);
        if (index % 3 != 0)
            secondKept.append(number);
    }
    setItems(list, secondNumbers);

    // The SMS list's duplicate filter and the second list's invalid filter are started back to
    // back, so both are running when the checks below are made.
    click(m_page->btnFilterDuplicate);
    // busy is passed by reference and must be false again once the filter has finished.
    second.FilterInvalidClick(InvalidNumberRule::Mobile, busy);
    EXPECT_FALSE(m_page->btnFilterDuplicate->isEnabled());
    EXPECT_FALSE(controlsEnabled);
    EXPECT_EQ(MainWindowState.FilterListKind, 2);
    // A second start while the duplicate filter runs does nothing.
    click(duplicateButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_page->btnFilterDuplicate->isEnabled() && controlsEnabled; },
        HangGuardMilliseconds));

    // Each list must have lost just its own bad numbers, and each filter opened one result form,
    // two in all.
    EXPECT_EQ(items(m_page->lbTelphone), smsKept);
    EXPECT_EQ(items(list), secondKept);
    EXPECT_EQ(m_page->pnlTelStat->text(), QStringLiteral("共 1500 条。"));
    EXPECT_EQ(count->text(), QStringLiteral("共 1333 条。"));
    EXPECT_EQ(m_dialogs.modalCount(), 2);
    EXPECT_FALSE(busy);
    EXPECT_FALSE(MainWindowState.FilterDuplicateBusy);
}

TEST_F(NumberListsTest, ExportWritesOneNumberALineAndSaysWhenItCannot)
{
    setItems(m_page->lbTelphone, {Valid, QStringLiteral("电话")});
    // The queued name has no extension, so ".txt" is added; the file is UTF-8 with a "\n" after
    // every entry, the last included.
    m_dialogs.queueFileName(homePath(QStringLiteral("numbers")));
    click(m_page->btnExportTels);
    QFile file(homePath(QStringLiteral("numbers.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QStringLiteral("13800138000\n电话\n").toUtf8());
    // A dot in a folder's name is no extension.
    ASSERT_TRUE(QDir().mkdir(homePath(QStringLiteral("lists.d"))));
    m_dialogs.queueFileName(homePath(QStringLiteral("lists.d/numbers")));
    click(m_page->btnExportTels);
    EXPECT_TRUE(QFile::exists(homePath(QStringLiteral("lists.d/numbers.txt"))));

    // A folder that does not exist makes the write fail, reported with an error icon.
    m_dialogs.queueFileName(homePath(QStringLiteral("missing/numbers.txt")));
    click(m_page->btnExportTels);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("导出失败")));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Error);
}

TEST_F(NumberListsTest, TextImportsReadGbkAndUtf8AndKeepABlankLastLine)
{
    // CRLF line ends and a blank line at the end: the blank line becomes an empty item while
    // nothing after the final CRLF does, so each file yields three items.
    const QString lines = QStringLiteral("13800138000\r\n张三\r\n\r\n");
    // One file in GBK with no byte order mark and one in UTF-8 with a mark; both must decode to
    // the same three items, the mark not ending up in the first number.
    const QString gbk = writeFile(QStringLiteral("gbk.txt"), *EncodeGbk(lines));
    const QString utf8 = writeFile(QStringLiteral("utf8.txt"), "\xEF\xBB\xBF" + lines.toUtf8());
    m_dialogs.queueFileName(gbk);
    m_dialogs.queueFileName(utf8);
    // The existing item shows that imports append: 1 + 3 + 3 gives the count of 7.
    m_page->lbTelphone->addItem(QStringLiteral("原有"));
    m_page->menuImportText->trigger();
    m_page->menuImportText->trigger();
    const QStringList once = {Valid, QStringLiteral("张三"), QString()};
    EXPECT_EQ(items(m_page->lbTelphone), QStringList{QStringLiteral("原有")} + once + once);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("导入成功。"));
    EXPECT_EQ(m_page->pnlTelStat->text(), QStringLiteral("共 7 条。"));

    // No file chosen: nothing.
    m_dialogs.clear();
    m_page->menuImportText->trigger();
    EXPECT_TRUE(m_dialogs.texts().isEmpty());
}

TEST_F(NumberListsTest, ImportsFillTheListWhoseImportButtonHadTheFocus)
{
    QWidget page;
    auto *list = new QListWidget(&page);
    auto *importButton = new QToolButton(&page);
    NumberListControls controls;
    controls.kind = 3;
    controls.list = list;
    controls.importButton = importButton;
    NumberListCommands third(controls, &page);

    QFocusEvent focusIn(QEvent::FocusIn);
    // Focusing the import button is what records its list as the target, so the SMS page's
    // clipboard menu then fills that list and leaves lbTelphone empty.
    QCoreApplication::sendEvent(importButton, &focusIn);
    EXPECT_EQ(MainWindowState.ImportTargetList, 3);
    // The handler first imports from an empty memo, which warns and keeps the form open, then
    // three lines: the blank middle line becomes an empty item and the trailing newline adds none.
    m_dialogs.queueModal([](QDialog *dialog) {
        auto *form = static_cast<TFmImportFromClipboard *>(dialog);
        form->show();
        QTest::mouseClick(form->btnImport, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        form->mmoPhonenumbers->setPlainText(QStringLiteral("13800138000\n\n13900139000\n"));
        form->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/import_from_clipboard.png"));
        QTest::mouseClick(form->btnImport, Qt::LeftButton);
        return form->result();
    });
    m_page->menuImportClipboard->trigger();
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("输入内容为空。")));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("导入完毕。"));
    EXPECT_EQ(items(list), (QStringList{Valid, QString(), QStringLiteral("13900139000")}));
    EXPECT_EQ(m_page->lbTelphone->count(), 0);

    // Focusing the SMS page's own import button, with the same event, points imports back at kind
    // 1.
    QCoreApplication::sendEvent(m_page->btnImportPhoneNum, &focusIn);
    EXPECT_EQ(MainWindowState.ImportTargetList, 1);
}

// Column A holds numbers stored as numbers with an empty cell in the middle; a second sheet.
QString WriteNumbersXlsx(const QString &fileName)
{
    // Row 0 holds the titles, row 2 has only column B filled so column A gives nothing there, row
    // 4 holds a number as padded text and row 5 a fraction.
    excel::XlsxWorkbook workbook;
    workbook.addWorksheet(QStringLiteral("号码"));
    workbook.writeText(0, 0, QStringLiteral("手机号码"));
    workbook.writeText(0, 1, QStringLiteral("姓名"));
    // Whole numbers are stored as doubles; the import must give back "13800138000" with no decimal
    // part.
    workbook.writeNumber(1, 0, 13800138000.0);
    workbook.writeText(2, 1, QStringLiteral("李四"));
    workbook.writeNumber(3, 0, 13900139000.0);
    // The surrounding spaces must be trimmed on import.
    workbook.writeText(4, 0, QStringLiteral("  15000150000 "));
    workbook.writeNumber(5, 0, 2.5);
    workbook.addWorksheet(QStringLiteral("第二页"));
    workbook.writeNumber(1, 0, 18600186000.0);
    EXPECT_TRUE(workbook.save(fileName));
    return fileName;
}

TEST_F(NumberListsTest, ExcelImportReadsTheChosenColumnOfXlsxAndXls)
{
    const QString xlsx = WriteNumbersXlsx(homePath(QStringLiteral("numbers.xlsx")));
    const QString xls = QStringLiteral(TELVORO_EXCEL_TEST_DATA "/numbers.xls");
    // Titles skipped, the empty cell skipped, the text trimmed and 2.5 kept as "2.5".
    const QStringList expected = {Valid, QStringLiteral("13900139000"),
                                  QStringLiteral("15000150000"), QStringLiteral("2.5")};
    // The same expectations hold for the .xlsx written here and the .xls from the test data.
    for (const QString &fileName : {xlsx, xls}) {
        SCOPED_TRACE(fileName.toStdString());
        m_page->lbTelphone->clear();
        m_dialogs.queueFileName(fileName);
        m_dialogs.queueModal([&](QDialog *dialog) {
            auto *form = static_cast<TFmImportFromExcel *>(dialog);
            form->show();
            EXPECT_EQ(form->lbSheets->count(), 2);
            // Importing before a column is chosen is refused and the dialog stays open.
            QTest::mouseClick(form->btnImport, Qt::LeftButton);
            EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请选择手机号所在的列。"));
            QListWidget *sheets = form->lbSheets;
            // Laying the items out first makes their rectangles valid for the click; choosing the
            // first sheet fills lbColumns with its two used columns.
            sheets->doItemsLayout();
            QTest::mouseClick(sheets->viewport(), Qt::LeftButton, {},
                              sheets->visualItemRect(sheets->item(0)).center());
            EXPECT_EQ(form->lbColumns->count(), 2);
            form->lbColumns->setCurrentRow(0);
            form->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/import_from_excel.png"));
            QTest::mouseClick(form->btnImport, Qt::LeftButton);
            return form->result();
        });
        m_page->menuImportExcelClient->trigger();
        EXPECT_EQ(items(m_page->lbTelphone), expected);
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("导入完毕。"));
    }

    // With the first row: its title comes too.
    m_page->lbTelphone->clear();
    m_dialogs.queueFileName(xls);
    m_dialogs.queueModal([](QDialog *dialog) {
        auto *form = static_cast<TFmImportFromExcel *>(dialog);
        // setCurrentRow does not count as a click, so lbSheetsClick and btnImportClick are called
        // directly; with chkIgnore1stRow unchecked the .xls's second sheet gives its first-row
        // title as well as its number.
        form->lbSheets->setCurrentRow(1);
        form->lbSheetsClick();
        form->lbColumns->setCurrentRow(0);
        form->chkIgnore1stRow->setChecked(false);
        form->btnImportClick();
        return form->result();
    });
    m_page->menuImportExcelClient->trigger();
    EXPECT_EQ(items(m_page->lbTelphone),
              (QStringList{QStringLiteral("备注"), QStringLiteral("18600186000")}));
}

TEST_F(NumberListsTest, ExcelImportCancelledOrDamagedAddsNothing)
{
    // No handler is queued for the sheet dialog, so it ends without importing; the completion
    // message still appears and the list stays empty.
    m_dialogs.queueFileName(WriteNumbersXlsx(homePath(QStringLiteral("numbers.xlsx"))));
    m_page->menuImportExcelClient->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("导入完毕。"));
    EXPECT_EQ(m_page->lbTelphone->count(), 0);

    m_dialogs.clear();
    // Zip signature but no valid content: exactly one message, carrying the file name and an error
    // icon, and nothing added.
    m_dialogs.queueFileName(writeFile(QStringLiteral("damaged.xlsx"), "PK\x03\x04garbage"));
    m_page->menuImportExcelClient->trigger();
    ASSERT_EQ(m_dialogs.texts().size(), 1);
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("damaged.xlsx")));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Error);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    EXPECT_EQ(m_page->lbTelphone->count(), 0);
}

TEST_F(NumberListsTest, PageWithNumbersPicture)
{
    m_page->actSendSMSExecute();
    for (int index = 0; index < 40; ++index)
        m_page->lbTelphone->addItem(QStringLiteral("139%1").arg(index, 8, 10, QChar(u'0')));
    // Items added with addItem bypass the count panel, so ShowTelCount refreshes it before the
    // picture is taken.
    m_page->ShowTelCount();
    EXPECT_TRUE(m_tab->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/number_list.png")));
}

} // namespace
