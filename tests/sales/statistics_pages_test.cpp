/*
 * Exercises the statistics tab's pages through the fixture. It covers the bill search and its
 * summary, the period lists, the remark dialog, the line grids behind each bill, the ledger, the
 * points, goods analysis and monthly sales chart pages, and the member and goods viewers. Each
 * test inserts rows straight into the tables, then searches or clicks a page's button. It then
 * reads the grid models, labels, message texts or the modal dialogs that m_dialogs records.
 * Amounts and quantities are stored in ten-thousandths, so 100000 shows as 10. A last test reopens
 * an older database to check how bill lines get their time.
 */
#include "core/main_window_services.h"
#include "customers/TFmClientManager.h"
#include "data/sql_statement.h"
#include "platform/vcl/TFormnews.h"
#include "platform/vcl/optional_date_edit.h"
#include "sales/TTFmsptManager.h"
#include "sales/uxfspado.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/chart_pages.h"
#include "sales/statistics/goods_analysis_page.h"
#include "sales/statistics/ledger_page.h"
#include "sales/statistics/monthly_chart.h"
#include "sales/statistics/points_page.h"
#include "sales/statistics/statistics_tab.h"
#include "sales/statistics/statistics_widgets.h"
#include "sales/stock_change_page.h"
#include "tests/sales/statistics_fixture.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using StatisticsPagesTest = StatisticsFixture;

TEST_F(StatisticsPagesTest, ADayListsThatDayOnlyAndTextsFindThemselvesLiterally)
{
    // A and E sit one second outside the day on either side; B and C fall on its first and last
    // seconds.
    addBill(QStringLiteral("A"), "2026-03-17 23:59:59");
    // The quote here and the percent sign below check that search text is matched as written.
    addBill(QStringLiteral("B"), "2026-03-18 00:00:00", {{QStringLiteral("bz"), u"O'Brien 订"_qs}});
    addBill(QStringLiteral("C"), "2026-03-18 23:59:59", {{QStringLiteral("bz"), u"50%折"_qs}});
    addBill(QStringLiteral("D"), "2026-03-18 12:00:00",
            {{QStringLiteral("bz"), u"500折"_qs}, {QStringLiteral("hykh"), u"7"_qs}});
    addBill(QStringLiteral("E"), "2026-03-19 00:00:00");
    m_page.show();

    search(QDate(2026, 3, 18), QDate(2026, 3, 18));
    // The list runs newest first and keeps only the searched day.
    EXPECT_EQ(column(bills().bsSkinDBGrid6, u"fdid"_qs), (QStringList{u"C"_qs, u"D"_qs, u"B"_qs}));
    // Three default bills of 10 each make the 30 due.
    EXPECT_TRUE(bills().Label30->text().startsWith(u"今天单据数：3 合计次数：0   应收：30 ="_qs))
        << bills().Label30->text().toStdString();

    // "50%" finds C but not D's "500折", so % is not a wildcard. The cash text is found on all
    // three bills even though no remark holds it. A quote in the member filter finds nothing
    // instead of failing.
    const struct {
        const char16_t *member;
        const char16_t *text;
        QStringList found;
    } cases[] = {
        {u"", u"O'Brien", {u"B"_qs}},
        {u"", u"50%", {u"C"_qs}},
        {u"", u"现金", {u"C"_qs, u"D"_qs, u"B"_qs}},
        {u"7", u"", {u"D"_qs}},
        {u"7'", u"", {}},
    };
    for (const auto &item : cases) {
        search(QDate(2026, 3, 18), QDate(2026, 3, 18), QString::fromUtf16(item.member),
               QString::fromUtf16(item.text));
        EXPECT_EQ(column(bills().bsSkinDBGrid6, u"fdid"_qs), item.found)
            << QString::fromUtf16(item.text).toStdString();
    }
}

TEST_F(StatisticsPagesTest, PeriodsBeginOnMondayAndTheSummaryFollowsTheListNotTheDates)
{
    addBill(QStringLiteral("A"), "2026-03-18 09:00:00");
    // Moves the clock to the Saturday of the bill's week.
    m_clock.set(at("2026-03-21 10:00:00"));
    choose(bills().bsSkinComboBox5, 1);
    // Index 1 is the week, running from its Monday to its Sunday.
    EXPECT_EQ(bills().bsSkinDateEdit4->date(), QDate(2026, 3, 16));
    EXPECT_EQ(bills().bsSkinDateEdit3->date(), QDate(2026, 3, 22));
    choose(bills().bsSkinComboBox5, 2);
    // Index 2 is the whole month of the clock's date.
    EXPECT_EQ(bills().bsSkinDateEdit4->date(), QDate(2026, 3, 1));
    EXPECT_EQ(bills().bsSkinDateEdit3->date(), QDate(2026, 3, 31));

    search(QDate(2026, 3, 18), QDate(2026, 3, 18));
    // The summary's prefix comes from the chosen period, here the month, even though the search
    // covers a single day.
    EXPECT_TRUE(bills().Label30->text().startsWith(u"本月单据数：1 "_qs));

    TLedgerPage &ledger = *m_tab->bsSkinTabSheet13;
    // Index 3 in the ledger's list is the calendar year.
    choose(ledger.bsSkinComboBox6, 3);
    EXPECT_EQ(ledger.bsSkinDateEdit8->date(), QDate(2026, 1, 1));
    EXPECT_EQ(ledger.bsSkinDateEdit7->date(), QDate(2026, 12, 31));
}

TEST_F(StatisticsPagesTest, AReleasedMouseShowsEveryLineOfTheBillAndARemarkLandsInItsRowOnly)
{
    addBill(QStringLiteral("A"), "2026-03-18 09:00:00", {{QStringLiteral("bz"), u" 旧 "_qs}});
    addBill(QStringLiteral("B"), "2026-03-18 08:00:00", {{QStringLiteral("bz"), u"别动"_qs}});
    // Puts 25 lines on one bill; the line grid shows all of them once the bill's row is clicked.
    for (int line = 0; line < 25; ++line)
        addLine(QStringLiteral("A"), "2026-03-18 09:00:00", u"可乐"_qs, 1, 10000, 30000);
    m_page.show();
    search(QDate(2026, 3, 18), QDate(2026, 3, 18));
    mouseOn(bills().bsSkinDBGrid6, 0);
    EXPECT_EQ(bills().bsSkinDBGrid7->model()->rowCount(), 25);

    QString shownRemark;
    // The queued handler runs when the remark dialog opens. It reads what the dialog shows, types
    // padded text and returns 1 as the dialog result.
    m_dialogs.queueModal([&shownRemark](QDialog *dialog) {
        auto *memo = static_cast<TFormnews *>(dialog);
        shownRemark = memo->bsSkinMemo1->toPlainText();
        EXPECT_EQ(dialog->windowTitle(), u"备注信息查看"_qs);
        EXPECT_TRUE(memo->Panel1->isVisibleTo(dialog));
        memo->bsSkinMemo1->setPlainText(u"  新备注 \n"_qs);
        return 1;
    });
    mouseOn(bills().bsSkinDBGrid6, 0, true);
    // The stored remark is shown trimmed.
    EXPECT_EQ(shownRemark, u"旧"_qs);
    // Only A's remark changes, and it is stored trimmed; B keeps its own remark.
    EXPECT_EQ(text(u"SELECT group_concat(fdid || ':' || bz) FROM (SELECT * FROM xfxx ORDER BY fdid)"_qs),
              u"A:新备注,B:别动"_qs);
    // The grid is refreshed with the new remark in place.
    EXPECT_EQ(column(bills().bsSkinDBGrid6, u"bz"_qs), (QStringList{u"新备注"_qs, u"别动"_qs}));

    EXPECT_TRUE(m_page.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/statistics_bills.png")));

    // The points grid loads the current bill's lines as well (the first bill again).
    m_module->spxfshowXJ.close();
    InsertRow(m_module->connClient.database(), QStringLiteral("hyjf"),
              {{QStringLiteral("fdid"), u"3"_qs}, {QStringLiteral("jfrq"), u"2026-03-18 09:00:00"_qs}});
    click(m_tab->bsSkinTabSheet12->bsSkinButton84);
    mouseOn(m_tab->bsSkinTabSheet12->bsSkinDBGrid10, 0);
    EXPECT_EQ(m_module->spxfshowXJ.recordCount(), 25);

    // No row, no dialog.
    search(QDate(2026, 1, 1), QDate(2026, 1, 1));
    const int modals = m_dialogs.modalCount();
    // The handler is called directly, since no row is left to double-click.
    bills().bsSkinDBGrid6DblClick();
    // With the grid empty, the handler opens no dialog.
    EXPECT_EQ(m_dialogs.modalCount(), modals);
}

TEST_F(StatisticsPagesTest, TheStockChangeGridLoadsTheBillsLinesWhicheverPageCameFirst)
{
    addBill(QStringLiteral("A"), "2026-03-18 09:00:00");
    addLine(QStringLiteral("A"), "2026-03-18 09:00:00", u"可乐"_qs, 1, 10000, 30000);
    // The stock change page is attached before or after the tab. Either way the tab must find it,
    // and a click on its grid must load the bill's lines.
    const struct {
        const char *order;
        bool stockFirst;
    } orders[] = {{"tab first", false}, {"stock page first", true}};
    for (const auto &item : orders) {
        QWidget page;
        new QVBoxLayout(&page);
        if (item.stockFirst)
            AttachStockChangePage(page);
        TStatisticsTab &tab = AttachStatisticsTab(page);
        AttachStockChangePage(page);
        auto *stock = qobject_cast<TStockChangePage *>(tab.stockChangePage());
        ASSERT_TRUE(stock) << item.order;
        page.show();
        TBillsPage &list = *tab.bsSkinTabSheet9;
        list.bsSkinDateEdit4->setDate(QDate(2026, 3, 18));
        list.bsSkinDateEdit3->setDate(QDate(2026, 3, 18));
        click(list.bsSkinButton81);
        // Closed so that the count below can only come from the click on the stock grid.
        m_module->spxfshowXJ.close();
        mouseOn(stock->bsSkinDBGrid27, 0);
        EXPECT_EQ(m_module->spxfshowXJ.recordCount(), 1) << item.order;
    }
}

TEST_F(StatisticsPagesTest, PointsErrorsAreNamedAndTheLedgerIsSummed)
{
    // All recharge rows carry the same time; money and actual are in ten-thousandths.
    const auto addLedger = [this](const char16_t *kind, qint64 money, qint64 actual) {
        InsertRow(m_module->connClient.database(), QStringLiteral("hycz"),
                  {{QStringLiteral("hyid"), u"3"_qs},
                   {QStringLiteral("khrq"), u"2026-03-18 10:00:00"_qs},
                   {QStringLiteral("czlx"), QString::fromUtf16(kind)},
                   {QStringLiteral("czje"), money},
                   {QStringLiteral("sjje"), actual}});
    };
    // For the count card, 1000000 is the amount 100, and the actual 100000 is read as 10 uses.
    addLedger(u"手动-计次卡", 1000000, 100000);
    addLedger(u"手动-充值", 500000, 600000);
    addLedger(u"自动-消费转入", 12500, 12500);
    TLedgerPage &ledger = *m_tab->bsSkinTabSheet13;
    click(ledger.bsSkinButton86);
    // The manual rows sum to 50 requested and 60 actual; the automatic transfer of 12500 gives
    // 1.25 for both.
    EXPECT_EQ(ledger.Label31->text(),
              u"充值数：3    计次金额：100    计次次数：10    手动金额：50    手动实际冲值：60    "
              u"自动金额：1.25    自动实际充值：1.25"_qs);
    // Searching the ledger brings its page to the front.
    EXPECT_TRUE(PageShown(*m_tab->bsSkinPageControl2, &ledger));
    EXPECT_FALSE(PageShown(*m_tab->bsSkinPageControl2, &bills()));

    // Dropping the points table makes the points search fail.
    m_module->ExecSql(u"DROP TABLE hyjf"_qs);
    click(m_tab->bsSkinTabSheet12->bsSkinButton84);
    // The error dialog names the exception class and then gives its message.
    EXPECT_TRUE(m_dialogs.lastText().startsWith(u"异常类名称:DatabaseError\r\n异常信息:"_qs))
        << m_dialogs.lastText().toStdString();
    // The points page is still shown even though its search failed.
    EXPECT_TRUE(PageShown(*m_tab->bsSkinPageControl2, m_tab->bsSkinTabSheet12));
}

TEST_F(StatisticsPagesTest, GoodsAnalysisReadsQuantitiesAndLeavesReturnedBillsOutOfAPeriod)
{
    addBill(QStringLiteral("A"), "2026-03-18 09:00:00");
    // A bill paid as a cancelled refund, which is left out once a period is chosen.
    addBill(QStringLiteral("R"), "2026-03-18 10:00:00", {{QStringLiteral("jetype"), u"消单退款"_qs}});
    // The three lines have quantities 2.5, 1 and 2 and amounts 7.5, 12 and 6.
    addLine(QStringLiteral("A"), "2026-03-18 09:00:00", u"可乐"_qs, 1, 25000, 75000);
    addLine(QStringLiteral("A"), "2026-03-18 09:00:00", u"薯片"_qs, 2, 10000, 120000);
    addLine(QStringLiteral("R"), "2026-03-18 10:00:00", u"可乐"_qs, 1, 20000, 60000);
    TGoodsAnalysisPage &analysis = *m_tab->bsSkinTabSheet23;
    EXPECT_TRUE(analysis.bsSkinCheckRadioBox28->isChecked());

    choose(analysis.bsSkinComboBox11, 0);
    // Index 0 covers all time: the end date edit is disabled and the start date is left empty.
    EXPECT_FALSE(analysis.bsSkinDateEdit10->isEnabled());
    EXPECT_TRUE(analysis.bsSkinDateEdit9->isEmpty());
    click(analysis.bsSkinButton90);
    // All three lines count here, the refund included: quantity 2.5 + 1 + 2 = 5.5 and amount 7.5 +
    // 12 + 6 = 25.5.
    EXPECT_EQ(analysis.Label76->text(), u"  合计数量：5.5     合计金额：25.5元"_qs);
    EXPECT_EQ(column(analysis.bsSkinDBGrid17, u"SPMC"_qs), (QStringList{u"可乐"_qs, u"薯片"_qs}));
    // Per goods, the quantity is 2.5 + 2 = 4.5 against 1.
    EXPECT_EQ(column(analysis.bsSkinDBGrid17, u"ss"_qs), (QStringList{u"4.5"_qs, u"1"_qs}));
    // The amount ranking puts 7.5 + 6 = 13.5 before 12.
    EXPECT_EQ(column(analysis.bsSkinDBGrid16, u"ss"_qs), (QStringList{u"13.5"_qs, u"12"_qs}));

    choose(analysis.bsSkinComboBox11, 1);
    EXPECT_TRUE(analysis.bsSkinDateEdit10->isEnabled());
    // Index 1 enables the end date, which starts on the clock's day.
    EXPECT_EQ(analysis.bsSkinDateEdit10->optionalDate(), QDate(2026, 3, 18));
    click(analysis.bsSkinButton90);
    // Without the refund, the totals are 2.5 + 1 = 3.5 and 7.5 + 12 = 19.5.
    EXPECT_EQ(analysis.Label76->text(), u"  合计数量：3.5     合计金额：19.5元"_qs);
    // The second goods' 12 now ranks above the first's 7.5.
    EXPECT_EQ(column(analysis.bsSkinDBGrid16, u"SPMC"_qs), (QStringList{u"薯片"_qs, u"可乐"_qs}));
}

TEST_F(StatisticsPagesTest, SalesOnlyInMarchGiveTwelveBarsOneMarkAndLeaveTheBillsAlone)
{
    // A total of 1250000 is 125 and cash of 1000000 is 100; the fkfs 250000 shows as the 25
    // stored-value part.
    addBill(QStringLiteral("A"), "2026-03-02 09:00:00",
            {{QStringLiteral("xfje"), 1250000}, {QStringLiteral("xjje"), 1000000},
             {QStringLiteral("fkfs"), 250000}});
    // A count-card bill at the month's last second adds 3 uses (dzhje 30000) and no money.
    addBill(QStringLiteral("B"), "2026-03-31 23:59:59",
            {{QStringLiteral("xffs"), u"计次卡"_qs}, {QStringLiteral("xfje"), 0},
             {QStringLiteral("dzhje"), 30000}});
    // A bill in the following year stays out of the twelve bars.
    addBill(QStringLiteral("C"), "2027-01-01 00:00:00");
    search(QDate(2026, 3, 2), QDate(2026, 3, 2));
    // Saved so the test can show that drawing the chart leaves the bill query untouched.
    const QString billsSql = m_module->spxfshowADOQuery.sql();

    TSalesChartPage &sales = *m_tab->bsSkinTabSheet21;
    click(sales.refreshButton);
    QChart &chart = *sales.chartView->chart();
    EXPECT_EQ(chart.title(), u"商品销售按月统计"_qs);
    ASSERT_EQ(chart.series().size(), 1);
    const auto *series = qobject_cast<QBarSeries *>(chart.series().first());
    ASSERT_TRUE(series);
    ASSERT_EQ(series->barSets().size(), 1);
    const QBarSet *bars = series->barSets().first();
    ASSERT_EQ(bars->count(), 12);
    // Bars are indexed from 0, so March is index 2.
    EXPECT_EQ(bars->at(2), 125.0);
    EXPECT_EQ(bars->at(3), 0.0);
    const MonthMarks marks = ShownMonthMarks(chart);
    // The mark text joins the total, cash, stored-value and count parts with CRLF.
    EXPECT_EQ(marks[2], u"消费合计:125\r\n\r\n 现金消费:100元\r\n 储值消费:25元\r\n 次数消费:3次"_qs);
    EXPECT_TRUE(marks[3].isEmpty());
    // The chart reads on its own: the bill grid's SQL and rows are unchanged.
    EXPECT_EQ(m_module->spxfshowADOQuery.sql(), billsSql);
    EXPECT_EQ(column(bills().bsSkinDBGrid6, u"fdid"_qs), QStringList{u"A"_qs});
    m_tab->bsSkinPageControl2->setCurrentWidget(&sales);
    m_page.show();
    EXPECT_TRUE(m_page.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/statistics_sales_chart.png")));

    // A chart that cannot be read says so and stays empty.
    m_module->ExecSql(u"DROP TABLE xfxx"_qs);
    // With the bill table dropped, the refresh fails, shows a message, and leaves the chart with
    // no series.
    click(sales.refreshButton);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(u"统计图读取失败："_qs));
    EXPECT_TRUE(chart.series().isEmpty());
}

TEST(MonthlyChartTest, AChartRedrawnAndDestroyedWithItsMarksFreesEachMarkOnce)
{
    // Only March has a total and a mark; the other months stay zero and empty.
    MonthlyTotals totals{};
    totals[2].total = 125;
    MonthMarks marks{};
    marks[2] = u"消费合计:125"_qs;
    auto view = std::make_unique<QChartView>();
    // Draws the same totals twice on one chart; the March mark is read back after the view is
    // shown, and the view is then destroyed.
    DrawMonthlyChart(*view->chart(), totals, marks);
    DrawMonthlyChart(*view->chart(), totals, marks);
    view->show();
    EXPECT_EQ(ShownMonthMarks(*view->chart())[2], marks[2]);
    view.reset();
}

TEST_F(StatisticsPagesTest, ViewingMemberAndGoodsOpensTheEditorsWithoutSaveOrSaysTheyAreGone)
{
    const qint64 member = InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                                    {{QStringLiteral("khmc"), u"张三"_qs},
                                     {QStringLiteral("hykh"), u"K001"_qs}});
    const qint64 goods = InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                                   {{QStringLiteral("spmc"), u"可乐"_qs}});
    // Bill A's member is the inserted customer, while B points to a member ID that does not exist.
    addBill(QStringLiteral("A"), "2026-03-18 09:00:00", {{QStringLiteral("hykh"), member}});
    addBill(QStringLiteral("B"), "2026-03-18 08:00:00", {{QStringLiteral("hykh"), 999}});
    addLine(QStringLiteral("A"), "2026-03-18 09:00:00", u"可乐"_qs, goods, 10000, 30000);
    // The second line names a goods ID that has no goods row.
    addLine(QStringLiteral("A"), "2026-03-18 09:00:00", u"旧货"_qs, 998, 10000, 30000);
    m_page.show();
    search(QDate(2026, 3, 18), QDate(2026, 3, 18));
    mouseOn(bills().bsSkinDBGrid6, 0);

    bool memberSaveShown = true;
    // The handler records whether the editor's save button is visible, then returns 0 to close the
    // editor.
    m_dialogs.queueModal([&memberSaveShown](QDialog *dialog) {
        auto *editor = qobject_cast<TFmClientManager *>(dialog);
        EXPECT_TRUE(editor);
        if (editor)
            memberSaveShown = editor->bsSkinButton1->isVisibleTo(editor);
        return 0;
    });
    bills().N111->trigger();
    EXPECT_FALSE(memberSaveShown);
    // MemberViewOnly is false again after the viewer returns.
    EXPECT_FALSE(MainWindowState.MemberViewOnly);

    bool goodsSaveShown = true;
    m_dialogs.queueModal([&goodsSaveShown](QDialog *dialog) {
        auto *editor = qobject_cast<TTFmsptManager *>(dialog);
        EXPECT_TRUE(editor);
        if (editor)
            goodsSaveShown = editor->saveButton->isVisibleTo(editor);
        return 0;
    });
    // Selecting the first line makes it the goods that N110 shows.
    mouseOn(bills().bsSkinDBGrid7, 0);
    bills().N110->trigger();
    EXPECT_FALSE(goodsSaveShown);

    const int modals = m_dialogs.modalCount();
    mouseOn(bills().bsSkinDBGrid7, 1);
    bills().N110->trigger();
    // A missing goods or member gives a notice instead of an editor, and no modal dialog opens.
    EXPECT_EQ(m_dialogs.lastText(), u"该商品不存在，请查询是否被删除了。"_qs);
    mouseOn(bills().bsSkinDBGrid6, 1);
    bills().N111->trigger();
    EXPECT_EQ(m_dialogs.lastText(), u"该会员不存在，请查询是否被删除了。"_qs);
    EXPECT_EQ(m_dialogs.lastCaption(), u"提示"_qs);
    EXPECT_EQ(m_dialogs.modalCount(), modals);

    // "查找会员" lists the bill's member on the member page; "..." puts a chosen member's ID.
    std::optional<MainWindowPage> shownPage;
    // ShowPage is replaced so the switch to the member page is recorded instead of performed.
    Services().ShowPage = [&shownPage](MainWindowPage page) { shownPage = page; };
    mouseOn(bills().bsSkinDBGrid6, 0);
    bills().MenuItem36->trigger();
    EXPECT_EQ(shownPage, MainWindowPage::Members);
    // The member query is left on the bill's member.
    EXPECT_EQ(m_module->qryClient.value(QStringLiteral("khmc")).toString(), u"张三"_qs);
    QString lookupSql;
    // The stub records the lookup SQL and answers as if member ID 42 had been picked.
    Services().ChooseMember = [&lookupSql](QWidget *, const QString &sql, const QString &,
                                           const std::optional<QPoint> &) -> std::optional<int> {
        lookupSql = sql;
        return 42;
    };
    click(bills().bsSkinButton82);
    EXPECT_EQ(lookupSql, u"Select ID,hykh,khmc,Klx,kmc,sj  from Custom "_qs);
    // The picked ID goes into the member filter as text.
    EXPECT_EQ(bills().bsSkinEdit5->text(), u"42"_qs);
}

} // namespace

namespace {

using BillLineTimesTest = EmployeesFixture;

// Removes the line time column and sets user_version to 5, so reopening the databases upgrades the
// schema again.
TEST_F(BillLineTimesTest, OlderLinesTakeTheirBillsTimeAndNewLinesAreStampedWhenWritten)
{
    QSqlDatabase database = m_module->connClient.database();
    InsertRow(database, QStringLiteral("xfxx"),
              {{QStringLiteral("fdid"), u"XF1"_qs}, {QStringLiteral("xfrq"), u"2025-05-01 10:00:00"_qs}});
    // The index on sj must go first, because SQLite refuses to drop a column that an index uses.
    m_module->ExecSql(u"DROP INDEX xfsp_sj"_qs);
    m_module->ExecSql(u"ALTER TABLE xfsp DROP COLUMN sj"_qs);
    InsertRow(database, QStringLiteral("xfsp"), {{QStringLiteral("xfid"), u"XF1"_qs}});
    InsertRow(database, QStringLiteral("xfsp"), {{QStringLiteral("xfid"), u"GONE"_qs}});
    m_module->ExecSql(u"PRAGMA user_version = 5"_qs);
    m_module->CloseDatabases();
    // Reopening adds sj back: XF1's line takes its bill's time, and the line whose bill no longer
    // exists stays NULL.
    m_module->OpenDatabases();
    EXPECT_EQ(text(u"SELECT group_concat(xfid || '=' || COALESCE(sj, '-')) FROM "
                   u"(SELECT * FROM xfsp ORDER BY ID)"_qs),
              u"XF1=2025-05-01 10:00:00,GONE=-"_qs);

    // New lines are stamped with the clock's time when they are written.
    m_clock.set(at("2026-03-18 10:11:12"));
    Ttempxfsp line;
    line.xfid = u"XF2"_qs;
    // Only xfid is set on the line; the time in sj comes from the write.
    InsertRow(m_module->connClient.database(), Txfsp::TableName, line.ColumnValues());
    EXPECT_EQ(text(u"SELECT sj FROM xfsp WHERE xfid = 'XF2'"_qs), u"2026-03-18 10:11:12"_qs);
}

} // namespace
