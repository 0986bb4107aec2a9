/*
 * Drives the statistics tab's exports to xlsx workbooks and its column-title sorting, then reads
 * the written files back to compare them with the grids. Each export is triggered as its menu item
 * or button would be, with the save dialog's file name queued on m_dialogs. The result is checked
 * through the last message text and the count of log lines. The fixture starts with
 * NextTitleSortAscending false, so the first title click on any page sorts descending and each
 * later click, on whichever grid, flips the order. Amounts are stored in ten-thousandths, so
 * 125000 shows as 12.5.
 */
#include "core/main_window_state.h"
#include "platform/excel/workbook_reader.h"
#include "platform/vcl/data_grid.h"
#include "sales/statistics/goods_analysis_page.h"
#include "sales/statistics/ledger_page.h"
#include "tests/sales/statistics_fixture.h"
#include "tests/support/xlsx_contents.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace {

// The lists of the statistics tab written as workbooks, and their order by a title click.
class StatisticsExportsTest : public StatisticsFixture {
protected:
    void SetUp() override
    {
        StatisticsFixture::SetUp();
        MainWindowState.NextTitleSortAscending = false;
    }

    // Adds one recharge row for member ID 3 whose requested and actual amounts are equal, both in
    // ten-thousandths, as 500000 for 50.
    void addLedger(const char *time, qint64 money, const char16_t *remark = u"")
    {
        InsertRow(m_module->connClient.database(), QStringLiteral("hycz"),
                  {{QStringLiteral("hyid"), u"3"_qs},
                   {QStringLiteral("hymc"), u"张三"_qs},
                   {QStringLiteral("khrq"), QString::fromLatin1(time)},
                   {QStringLiteral("czlx"), u"手动-充值"_qs},
                   {QStringLiteral("czje"), money},
                   {QStringLiteral("sjje"), money},
                   {QStringLiteral("bz"), QString::fromUtf16(remark)}});
    }

    // "导出当前单据" of the menu "消费统计", as the menu item runs it.
    void exportBills()
    {
        // Queued so the action fires from the event loop as a menu click does; processEvents then
        // runs it before returning.
        QMetaObject::invokeMethod(bills().N112, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }

    // A click on the title of the field's column.
    static void clickTitle(QTableView *grid, const QString &field)
    {
        // The column is found by field name in the query's record, so it follows the query and not
        // the grid's visual order.
        const auto *model = qobject_cast<const QSqlQueryModel *>(grid->model());
        ASSERT_TRUE(model);
        const int column = model->record().indexOf(field);
        QHeaderView *header = grid->horizontalHeader();
        // Where the title is when the click arrives: the columns may still be fitted to the
        // rows before it.
        QTimer::singleShot(0, header, [header, column] {
            // Aims at the middle of the title section, halfway down the header.
            const QPoint point(header->sectionViewportPosition(column)
                                   + header->sectionSize(column) / 2,
                               header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
        });
        // qWait(0) and processEvents let the queued click, and the sort it causes, finish before
        // the caller reads the grid.
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
};

TEST_F(StatisticsExportsTest, TheBillGridIsWrittenAsShownWithAGapForItsHiddenColumn)
{
    addBill(u"A"_qs, "2026-03-18 09:00:00",
            {{u"xfje"_qs, 125000}, {u"xjje"_qs, 125000}, {u"czy"_qs, u" 张三 "_qs},
             {u"bz"_qs, u" 旧 "_qs}});
    addBill(u"B"_qs, "2026-03-18 08:00:00", {{u"isqk"_qs, 1}, {u"jetype"_qs, u"储值卡支付"_qs}});
    m_page.show();
    search(QDate(2026, 3, 18), QDate(2026, 3, 18));
    QTableView *grid = bills().bsSkinDBGrid6;
    const auto *model = qobject_cast<const QSqlQueryModel *>(grid->model());
    ASSERT_TRUE(model);
    // Hiding this column leaves an empty title and empty cells at its place, index 2, instead of
    // shifting the later columns left.
    grid->setColumnHidden(model->record().indexOf(u"xffs"_qs), true);

    const QString path = homePath(u"消费"_qs);
    // The queued name has no extension; the export adds .xlsx.
    m_dialogs.queueFileName(path);
    exportBills();
    EXPECT_EQ(m_dialogs.lastText(), u"保存成功，请手动打开！"_qs);
    EXPECT_EQ(logCount(u"导出会员消费统计。"_qs), 1);
    // The save dialog is offered the list's name as the second "/"-separated part of its record.
    EXPECT_EQ(m_dialogs.saveDialogs().last().section(u'/', 1, 1), u"会员消费统计"_qs);

    const std::optional<XlsxContents> book = ReadXlsx(path + u".xlsx"_qs);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(), QStringList{u"会员消费统计"_qs});
    const QList<QStringList> rows = book->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{u"单号"_qs, u"欠款"_qs, QString(), u"会员名称"_qs,
                                    u"消费时间"_qs, u"消费金额"_qs, u"现金付款金额"_qs,
                                    u"储值卡付款金额"_qs, u"实收金额"_qs, u"找补"_qs,
                                    u"付款类型"_qs, u"操作员"_qs, u"备注"_qs}));
    // C1 is the hidden column's empty title, so it is not checked for bold.
    for (const char *cell : {"A1", "B1", "D1", "M1"})
        EXPECT_TRUE(book->cellStyle(QString::fromLatin1(cell)).bold) << cell;
    const QStringList first = rows[1];
    ASSERT_EQ(first.size(), 13);
    EXPECT_EQ(first[0], u"A"_qs);
    // The arrears flag isqk is written as False for 0 and True for 1.
    EXPECT_EQ(first[1], u"False"_qs);
    EXPECT_TRUE(first[2].isEmpty());
    EXPECT_EQ(first[3], u"张三"_qs);
    // A date cell: 18 March 2026, 09:00, as days from 30 December 1899.
    EXPECT_EQ(first[4], u"46099.375"_qs);
    // The stored 125000 is written as 12.5.
    EXPECT_EQ(first[5], u"12.5"_qs);
    // The padded remark is written trimmed.
    EXPECT_EQ(first[12], u"旧"_qs);
    EXPECT_EQ(rows[2].mid(0, 3), (QStringList{u"B"_qs, u"True"_qs, QString()}));
    EXPECT_EQ(rows[2][10], u"储值卡支付"_qs);

    // A cancelled dialog still logs; a failed write and an empty list end without a line.
    exportBills();
    EXPECT_EQ(logCount(u"导出会员消费统计。"_qs), 2);
    // A folder that does not exist makes the write fail.
    m_dialogs.queueFileName(homePath(u"无此目录/消费"_qs));
    exportBills();
    EXPECT_TRUE(m_dialogs.lastText().startsWith(u"保存失败："_qs)) << m_dialogs.lastText().toStdString();
    // A day with no bills leaves the grid empty.
    search(QDate(2026, 1, 1), QDate(2026, 1, 1));
    exportBills();
    EXPECT_EQ(m_dialogs.lastText(), u"数据为空不能进行保存"_qs);
    EXPECT_EQ(m_dialogs.lastCaption(), u"警告"_qs);
    EXPECT_EQ(logCount(u"导出会员消费统计。"_qs), 2);
}

TEST_F(StatisticsExportsTest, AListLongerThanTheGridHasReadIsWrittenWholeWithoutFillingTheGrid)
{
    // There are more bills than the grid's model fetches after a search, so the export must read
    // past the rows the grid holds.
    constexpr int Bills = 700;
    m_module->connClient.beginTransaction();
    // Bill n is numbered from D0000 upward and timed at hour n/60 and minute n%60, so higher
    // numbers fall later in the day. Every third bill, starting at n = 0, is in arrears, and the
    // amount grows by 0.125 per bill.
    for (int n = 0; n < Bills; ++n)
        addBill(QStringLiteral("D%1").arg(n, 4, 10, QChar(u'0')),
                QStringLiteral("2026-03-18 %1:%2:00")
                    .arg(n / 60 % 24, 2, 10, QChar(u'0'))
                    .arg(n % 60, 2, 10, QChar(u'0'))
                    .toLatin1()
                    .constData(),
                {{u"isqk"_qs, n % 3 == 0 ? 1 : 0}, {u"xfje"_qs, 1250 * n}});
    m_module->connClient.commit();
    m_page.show();
    search(QDate(2026, 3, 18), QDate(2026, 3, 18));
    QAbstractItemModel *model = bills().bsSkinDBGrid6->model();
    // QSqlQueryModel fetches rows in batches, so fewer than all 700 are loaded after the search.
    ASSERT_LT(model->rowCount(), Bills);

    const QString path = homePath(u"消费"_qs);
    m_dialogs.queueFileName(path);
    exportBills();
    EXPECT_EQ(m_dialogs.lastText(), u"保存成功，请手动打开！"_qs);
    // The export leaves the grid with the rows it had already fetched.
    EXPECT_LT(model->rowCount(), Bills);

    // Read as a spreadsheet shows the cells (dates as dates).
    QString error;
    const auto book = excel::OpenWorkbook(path + u".xlsx"_qs, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const std::optional<excel::SheetCells> sheet = book->readSheet(0, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    // The sheet holds 700 bills plus the title row.
    ASSERT_EQ(sheet->rowCount(), Bills + 1);
    // Each row as the grid shows it once it has read them all.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    ASSERT_EQ(model->rowCount(), Bills);
    // Each written column is compared, in the order GridColumns gives, with the trimmed text the
    // grid model shows.
    const QList<int> columns = GridColumns(bills().bsSkinDBGrid6);
    for (int row = 0; row < Bills; ++row) {
        QStringList shown;
        for (const int column : columns)
            shown.append(model->index(row, column).data().toString().trimmed());
        QStringList written;
        for (int column = 0; column < shown.size(); ++column)
            written.append(sheet->text(row + 1, column));
        ASSERT_EQ(written, shown) << row;
    }
    // Rows run newest first, so the last one, at index 700, is D0000 at midnight. Because n = 0 is
    // divisible by 3, it shows True.
    EXPECT_EQ(sheet->text(Bills, 0), u"D0000"_qs);
    EXPECT_EQ(sheet->text(Bills, 1), u"True"_qs);
}

TEST_F(StatisticsExportsTest, TheLedgerAndGoodsListsAreWrittenUnderTheirNamesAndLogged)
{
    // Records 50 recharged, with a padded remark that the sheet shows trimmed.
    addLedger("2026-03-18 09:00:00", 500000, u" 开业 ");
    addBill(u"A"_qs, "2026-03-18 09:00:00");
    // A quantity of 30000 and an amount of 75000 appear as 3 and 7.5 in the goods rankings.
    addLine(u"A"_qs, "2026-03-18 09:00:00", u"可乐"_qs, 1, 30000, 75000);
    m_page.show();
    TLedgerPage &ledger = *m_tab->bsSkinTabSheet13;
    // Each list is searched first so its grid holds the rows to export.
    click(ledger.bsSkinButton86);
    TGoodsAnalysisPage &analysis = *m_tab->bsSkinTabSheet23;
    click(analysis.bsSkinButton90);

    // Each entry pairs an export button with the sheet name it writes, its log line, and the
    // expected title row and only data row.
    const struct {
        QPushButton *button;
        const char16_t *sheet;
        const char16_t *logLine;
        QStringList titles;
        QStringList firstRow;
    } lists[] = {
        {ledger.bsSkinButton92, u"会员充值统计", u"导出会员充值统计。",
         {u"会员卡号"_qs, u"会员名称"_qs, u"充值时间"_qs, u"充值方式"_qs, u"充值金额"_qs,
          u"实际充值金额"_qs, u"充值前金额"_qs, u"备注"_qs},
         {QString(), u"张三"_qs, u"46099.375"_qs, u"手动-充值"_qs, u"50"_qs, u"50"_qs,
          u"0"_qs, u"开业"_qs}},
        {analysis.bsSkinButton109, u"商品销售数量排行", u"导出商品销售数量排行。",
         {u"商品名称"_qs, u"商品销售数量"_qs}, {u"可乐"_qs, u"3"_qs}},
        {analysis.bsSkinButton110, u"商品销售额排行", u"导出商品销售额排行。",
         {u"商品名称"_qs, u"商品销售额"_qs}, {u"可乐"_qs, u"7.5"_qs}},
    };
    for (const auto &list : lists) {
        const QString sheet = QString::fromUtf16(list.sheet);
        const QString path = homePath(sheet);
        m_dialogs.queueFileName(path);
        click(list.button);
        // Each export logs its own line exactly once.
        EXPECT_EQ(logCount(QString::fromUtf16(list.logLine)), 1) << sheet.toStdString();
        const std::optional<XlsxContents> book = ReadXlsx(path + u".xlsx"_qs);
        ASSERT_TRUE(book) << sheet.toStdString();
        // The sheet takes the same name as the queued file.
        EXPECT_EQ(book->sheetNames(), QStringList{sheet});
        const QList<QStringList> rows = book->rows();
        ASSERT_EQ(rows.size(), 2) << sheet.toStdString();
        EXPECT_EQ(rows[0], list.titles);
        EXPECT_EQ(rows[1], list.firstRow);
    }
}

TEST_F(StatisticsExportsTest, TitleClicksOrderByTheColumnAndAlternateAcrossBillsAndLedger)
{
    // By time, newest first, the order is N10, N9, N12; by amount descending it is N12 (12.5), N10
    // (10), N9 (9). OLD falls a day earlier and stays outside the search.
    addBill(u"N10"_qs, "2026-03-18 10:00:00", {{u"xfje"_qs, 100000}, {u"xjje"_qs, 100000}});
    addBill(u"N9"_qs, "2026-03-18 09:00:00", {{u"xfje"_qs, 90000}, {u"xjje"_qs, 90000}});
    addBill(u"N12"_qs, "2026-03-18 08:00:00", {{u"xfje"_qs, 125000}, {u"xjje"_qs, 125000}});
    addBill(u"OLD"_qs, "2026-03-17 08:00:00", {{u"xfje"_qs, 5000}});
    addLedger("2026-03-18 09:00:00", 100000);
    addLedger("2026-03-18 10:00:00", 90000);
    m_page.show();
    search(QDate(2026, 3, 18), QDate(2026, 3, 18));
    QTableView *grid = bills().bsSkinDBGrid6;
    // This is the order before any title click.
    EXPECT_EQ(column(grid, u"fdid"_qs), (QStringList{u"N10"_qs, u"N9"_qs, u"N12"_qs}));

    const QStringList down = {u"N12"_qs, u"N10"_qs, u"N9"_qs};
    const QStringList up = {u"N9"_qs, u"N10"_qs, u"N12"_qs};
    // The flag starts false, so the first click sorts down and the second sorts up.
    for (const QStringList &expected : {down, up}) {
        bills().Label30->clear();
        clickTitle(grid, u"xfje"_qs);
        EXPECT_EQ(column(grid, u"fdid"_qs), expected);
        // The summary is made again; the filter still holds the day.
        EXPECT_TRUE(bills().Label30->text().startsWith(u"今天单据数：3 "_qs))
            << bills().Label30->text().toStdString();
        // The bill highlighted by the search stays highlighted wherever the order puts it.
        EXPECT_EQ(grid->currentIndex().row(), expected.indexOf(u"N10"_qs));
    }

    // The ledger continues the alternation: down, by the amount rather than the time.
    TLedgerPage &ledger = *m_tab->bsSkinTabSheet13;
    click(ledger.bsSkinButton86);
    // The ledger lists newest first: the 10:00 entry of 9 comes before the 9:00 entry of 10.
    EXPECT_EQ(column(ledger.bsSkinDBGrid11, u"czje"_qs), (QStringList{u"9"_qs, u"10"_qs}));
    ledger.Label31->clear();
    clickTitle(ledger.bsSkinDBGrid11, u"czje"_qs);
    // This third click of the run sorts down again because the sort flag is shared across pages.
    EXPECT_EQ(column(ledger.bsSkinDBGrid11, u"czje"_qs), (QStringList{u"10"_qs, u"9"_qs}));
    EXPECT_TRUE(ledger.Label31->text().startsWith(u"充值数：2 "_qs));
    // After three clicks, the next one would sort up.
    EXPECT_TRUE(MainWindowState.NextTitleSortAscending);
}

} // namespace
