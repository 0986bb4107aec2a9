// The grids on the 1366×768 screen above a 48-pixel desktop panel, with a shop's real values:
// 16-character card numbers, 13-digit barcodes, long goods names, the program's bill and
// purchase slip numbers, log lines and message contents are drawn whole, in a plain row and in
// the selected one, and a free text reaches the grid's right edge without pushing them away.
#include "app/TFsyslog.h"
#include "app/Tfczyadmin.h"
#include "calls/call_list_page.h"
#include "core/session.h"
#include "customers/TFmClientManager.h"
#include "customers/Tcustomgl_Form.h"
#include "customers/desk_grids.h"
#include "customers/member_page.h"
#include "messaging/reminders/TRemindersPage.h"
#include "messaging/send_records/TSendLogPage.h"
#include "sales/TuFmuAddspXF.h"
#include "sales/goods_choosers.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/goods_analysis_page.h"
#include "sales/statistics/ledger_page.h"
#include "sales/statistics/purchase_records_page.h"
#include "sales/statistics/statistics_tab.h"
#include "tests/app/small_screen/counter_sale_fixture.h"
#include "tests/support/cut_grid_texts.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QDateTime>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Card, Goods and Barcode are handed to the fixture through m_card, m_goods and m_barcode; the
// other values go straight into the rows that prepareData inserts.
const QString Card = QStringLiteral("HY20261215000001");
const QString Goods = QStringLiteral("高端定制会员礼品套装特级红茶礼盒");
const QString Barcode = QStringLiteral("6901234567892");
// One slip number for each of the two purchase rows, so the selected row and the plain row each
// have their own slip.
const QString Slip = QStringLiteral("JH20261215093012");
const QString EarlierSlip = QStringLiteral("JH20261215080000");
// A company as it is registered: 28 characters, a name to be shown whole.
const QString Supplier = QStringLiteral("深圳市宝安区福永街道华南国际电子商贸物流中心有限责任公司");
const QString PurchaseRemark =
    QStringLiteral("首批到货，外箱有轻微破损，已与供应商确认下批补发两箱，货款月底结清");
const QString Address = QStringLiteral("广东省广州市天河区体育西路189号城建大厦12楼");
const QString Remark = QStringLiteral("老顾客，每月初来买普洱茶，生日那天送一套茶具");
const QString LogLine = QStringLiteral("修改会员资料：HY20261215000001 钱多多，会员卡类型改为储值卡");
const QString Message = QStringLiteral("【鑫源茶行】尊敬的会员，本周六、日全场茶叶八八折，"
                                       "会员另享双倍积分，详询店内。回T退订");
const QString Area = QStringLiteral("广东省广州市 移动");
const QString Recording = QStringLiteral("rec/20261215/20261215104512_13800138000.wav");

// The grid's column under `title`; -1 when none is.
int columnTitled(const QTableView &grid, const QString &title)
{
    // The first column whose horizontal header text equals title exactly is the one returned.
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        if (grid.model()->headerData(column, Qt::Horizontal).toString() == title)
            return column;
    }
    return -1;
}

// The right edge of the grid's last shown column, in its view.
int lastColumnEnd(const QTableView &grid)
{
    const QHeaderView *header = grid.horizontalHeader();
    // Walks back from the last visual position, so a moved column is measured where it is shown
    // and hidden trailing columns are skipped; sectionViewportPosition already takes off the
    // sideways scroll offset.
    for (int visual = header->count() - 1; visual >= 0; --visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            return header->sectionViewportPosition(column) + header->sectionSize(column);
    }
    // 0 when the header has no shown column at all.
    return 0;
}

// The values of `wanted` that the grid draws cut, after a click selected its first row: every
// one is checked in that bold row and in the plain rows under it.
QStringList cutAfterClick(QTableView &grid, const QStringList &wanted, int leastRows)
{
    // The click selects row 0 so that its cells are drawn in the selected style, where the same
    // text can need more room than in a plain row.
    ClickFirstRow(grid);
    // Rows fetched as the grid lays itself out are fitted a turn of the event loop later.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // Checks the click reached the grid, so the selected row is really measured.
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(0));
    // A cell counts when it is one of the wanted values, or when it is at least 11 characters long
    // and starts with XF. The second rule covers bill numbers the program makes itself, which no
    // test can list ahead.
    QStringList cut = CutGridTexts(grid, [&wanted](const QString &text) {
        return wanted.contains(text) || (text.startsWith(QLatin1String("XF")) && text.size() > 10);
    });
    // Too few rows is added to the result as one more entry, e.g. "1 rows" when 2 were needed, so
    // it fails the same empty check as a cut value.
    if (grid.model()->rowCount() < leastRows)
        cut << QStringLiteral("%1 rows").arg(grid.model()->rowCount());
    return cut;
}

class GridValuesOnTheScreen : public CounterSaleOnTheScreen {
protected:
    // The 48 px are taken off the bottom edge, where the desktop panel sits.
    QMargins desktopPanels() const override { return QMargins(0, 0, 0, 48); }

    void prepareData() override
    {
        // Fixes the fixture's clock, so that what the program stamps from it is the same on every
        // run.
        m_clock.set(QDateTime(QDate(2026, 12, 15), QTime(10, 45, 12)));
        m_card = Card;
        m_goods = Goods;
        m_barcode = Barcode;
        addMemberAndGoods();
        const QSqlDatabase database = m_module->connClient.database();
        const QString now = QStringLiteral("2026-12-15 09:30:12");
        // Two of each row, numbered 2 and 3, so each grid has a plain row under the selected one;
        // expectWhole's default leastRows of 2 relies on this.
        for (int row = 0; row < 2; ++row) {
            const QString number = QString::number(row + 2);
            // The card ending in 2 is one of the values the member grid checks; the 28-character
            // company, the address and the remark are its widest values.
            InsertRow(database, QStringLiteral("Custom"),
                      {{QStringLiteral("khmc"), QStringLiteral("孙小美") + number},
                       {QStringLiteral("hykh"), QStringLiteral("HY2026121500000") + number},
                       {QStringLiteral("lid"), 1},
                       {QStringLiteral("hydq"), QStringLiteral("2027-12-15 09:30:12")},
                       {QStringLiteral("gsmc"), Supplier},
                       {QStringLiteral("txdz"), Address},
                       {QStringLiteral("bz"), Remark}});
            // Barcodes end in 2 and 3; the one ending in 2 is checked in the goods grid.
            InsertRow(database, QStringLiteral("spxx"),
                      {{QStringLiteral("spmc"), QStringLiteral("云南普洱熟茶饼") + number},
                       {QStringLiteral("txm"), QStringLiteral("690123456780") + number},
                       {QStringLiteral("dj"), MoneyValue(Money::parse(u"128.5"))},
                       {QStringLiteral("sl"), 5}});
            // Row 0 gets Slip and row 1 gets EarlierSlip, so the purchase records show both
            // numbers.
            InsertRow(database, QStringLiteral("spjh"),
                      {{QStringLiteral("jhdh"), row == 0 ? Slip : EarlierSlip},
                       {QStringLiteral("ztype"), QStringLiteral("进货")},
                       {QStringLiteral("heje"), MoneyValue(Money::parse(u"12850"))},
                       {QStringLiteral("sl"), 100},
                       {QStringLiteral("rq"), now},
                       {QStringLiteral("gys"), Supplier},
                       {QStringLiteral("bz"), PurchaseRemark},
                       {QStringLiteral("shr"), QStringLiteral("李四")},
                       {QStringLiteral("czy"), QStringLiteral("admin")}});
            // Both recharges are on Card, so the recharge grid shows it in the selected row and in
            // the plain one.
            InsertRow(database, QStringLiteral("hycz"),
                      {{QStringLiteral("hykh"), Card},
                       {QStringLiteral("hymc"), QStringLiteral("钱多多")},
                       {QStringLiteral("khrq"), now},
                       {QStringLiteral("czlx"), QStringLiteral("现金")},
                       {QStringLiteral("czje"), MoneyValue(Money::parse(u"500"))},
                       {QStringLiteral("sjje"), MoneyValue(Money::parse(u"550"))},
                       {QStringLiteral("oldje"), MoneyValue(Money::parse(u"98888.8"))}});
            // Both log rows carry LogLine and the same time, which the system log test checks.
            InsertRow(database, QStringLiteral("syslog"),
                      {{QStringLiteral("czy"), Session.CurrentOperator},
                       {QStringLiteral("cznr"), LogLine},
                       {QStringLiteral("eventdate"), now}});
            InsertRow(database, QStringLiteral("czyb"),
                      {{QStringLiteral("czyname"), QStringLiteral("收银员") + number},
                       {QStringLiteral("phone"), QStringLiteral("13900139000")},
                       {QStringLiteral("ctime"), now}});
            // The call rows carry Area and Recording, the values that both call grids check.
            InsertRow(database, QStringLiteral("ldxx"),
                      {{QStringLiteral("ctime"), now},
                       {QStringLiteral("phone"), QStringLiteral("13800138000")},
                       {QStringLiteral("ztype"), QStringLiteral("来电")},
                       {QStringLiteral("qy"), Area},
                       {QStringLiteral("timelen"), QStringLiteral("35")},
                       {QStringLiteral("lyfilename"), Recording}});
            // One send record per turn of the loop, so two in all, each carrying Message.
            m_module->InsertSendLog(QStringLiteral("短信"), 2, 2, 2, 0, 0, Message);
        }
    }

    // Shows the sheet that holds the statistics tab and returns that tab; the tests reach the
    // statistics pages through it.
    TStatisticsTab &statisticsTab()
    {
        showPage("bsSkinTabSheet5");
        return *StatisticsTabOf(*m_window);
    }

    // Checks the grid's values after a click on its first row, and that its last column
    // reaches its right edge; saves its window's picture.
    void expectWhole(QTableView &grid, const QStringList &values, const QString &picture,
                     int leastRows = 2)
    {
        // An ASSERT here only returns from expectWhole; the calling test goes on to its next step.
        ASSERT_TRUE(grid.isVisible()) << picture.toStdString();
        const QStringList cut = cutAfterClick(grid, values, leastRows);
        EXPECT_TRUE(cut.isEmpty()) << picture.toStdString() << '\n'
                                   << cut.join(u'\n').toStdString();
        // The last column reaches the edge, or the grid scrolls to it.
        EXPECT_GE(lastColumnEnd(grid), grid.viewport()->width()) << picture.toStdString();
        // Saves the grid's whole window, so the picture shows the grid in its place.
        savePicture(*grid.window(), picture);
    }
};

// The 36 columns of the members scroll sideways: a company's name is whole, and the address
// and the remark get the room they need, never less than 100 px.
TEST_F(GridValuesOnTheScreen, TheMemberGridShowsCardsNamesAddressesAndRemarksWhole)
{
    showPage("bsSkinTabSheet4");
    QTableView &grid = *MemberPageOf(*m_window)->qryClientType;
    expectWhole(grid, {Card, QStringLiteral("HY20261215000002"), Supplier, Address, Remark},
                QStringLiteral("members.png"));
    // The sideways scroll bar is required, which shows that the last column's reach past the edge
    // comes from scrolling.
    EXPECT_TRUE(grid.horizontalScrollBar()->isVisible());
    // Widths are looked up by title, so the check follows these columns wherever they sit among
    // the 36.
    for (const QString &title : {QStringLiteral("通讯地址"), QStringLiteral("备注")})
        EXPECT_GE(grid.columnWidth(columnTitled(grid, title)), 100) << title.toStdString();
    // The company's, the address's and the remark's columns, scrolled into view.
    for (const auto &[title, picture] :
         {std::pair{QStringLiteral("公司名称"), QStringLiteral("members_company.png")},
          std::pair{QStringLiteral("备注"), QStringLiteral("members_remarks.png")}}) {
        // Scrolls row 0's cell of that column into the viewport; one event-loop turn repaints the
        // grid before the picture.
        grid.scrollTo(grid.model()->index(0, columnTitled(grid, title)));
        QCoreApplication::processEvents();
        savePicture(*grid.window(), picture);
    }
}

// A column the user narrows by dragging its title's border stays as narrow when a click on a
// group reloads the list.
TEST_F(GridValuesOnTheScreen, AMemberColumnDraggedNarrowerStaysNarrowAfterAReload)
{
    showPage("bsSkinTabSheet4");
    TMemberPage &page = *MemberPageOf(*m_window);
    QTableView &grid = *page.qryClientType;
    // The rows loaded as the page opened are fitted a turn of the event loop later.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // The column whose width is dragged narrower by the test.
    const int expiry = columnTitled(grid, QStringLiteral("会员到期时间"));
    QHeaderView &header = *grid.horizontalHeader();
    const int fitted = header.sectionSize(expiry);
    // Wider than 100 px, so the drag to 75 is a real narrowing.
    ASSERT_GT(fitted, 100);
    // The drag starts one pixel inside the column's right border and 5 px down, then moves left by
    // fitted - 75. A fitted width of 140 px, for example, is dragged 65 px left and ends at 75.
    const QPoint border(header.sectionViewportPosition(expiry) + fitted - 1, 5);
    QueuedMouseDrag(header.viewport(), border, border - QPoint(fitted - 75, 0));
    ASSERT_EQ(header.sectionSize(expiry), 75);

    // The group item may be anywhere in the tree; exactly one match is required, so the click
    // lands on a single, known item.
    const QList<QTreeWidgetItem *> groups =
        page.tvClientType->findItems(QStringLiteral("默认分组"), Qt::MatchRecursive);
    ASSERT_EQ(groups.size(), 1);
    // Scrolled into view first, so its visual rectangle gives a point the click can reach.
    page.tvClientType->scrollToItem(groups.first());
    QueuedMouseClick(page.tvClientType->viewport(),
                     page.tvClientType->visualItemRect(groups.first()).center());
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // The click must have made the group current, so that the width check below follows a real
    // reload.
    ASSERT_EQ(page.tvClientType->currentItem(), groups.first());
    // The reload still shows at least the two inserted members.
    EXPECT_GE(grid.model()->rowCount(), 2);
    // The dragged width must survive the reload unchanged.
    EXPECT_EQ(header.sectionSize(expiry), 75);
    savePicture(*grid.window(), QStringLiteral("members_narrowed.png"));
}

TEST_F(GridValuesOnTheScreen, TheGoodsGridShowsBarcodesNamesAndPricesInView)
{
    // Opens the goods sheet before its grid is read.
    showPage("bsSkinTabSheet7");
    QTableView &grid = *GoodsPageOf(*m_window)->bsSkinDBGrid3;
    // The goods grid is checked for the fixture's barcode and name, the inserted barcode ending in
    // 2 and the value 8888.88.
    expectWhole(grid, {Barcode, Goods, QStringLiteral("6901234567802"), QStringLiteral("8888.88")},
                QStringLiteral("goods.png"));
    const QHeaderView *header = grid.horizontalHeader();
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        const QString title = grid.model()->headerData(column, Qt::Horizontal).toString();
        // Both price columns must end inside the viewport, not merely be reachable by scrolling,
        // which expectWhole alone would allow.
        if (title == QStringLiteral("售价") || title == QStringLiteral("进货价")) {
            EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                      grid.viewport()->width())
                << title.toStdString();
        }
    }
}

TEST_F(GridValuesOnTheScreen, TheSalesListShowsBillNumbersInBillsAndLines)
{
    showPage("bsSkinTabSheet1");
    TCounterDesk &desk = counterDesk();
    // Two sales to the member a minute apart leave two bills in the list, with times that differ.
    // Their numbers are caught by cutAfterClick's XF rule.
    lookUpTheMember(desk);
    sellToTheMember(desk);
    m_clock.advanceSeconds(60);
    sellToTheMember(desk);
    TStatisticsTab &tab = statisticsTab();
    QueuedClick(tab.bsSkinXFormButton8);
    TBillsPage &bills = *tab.bsSkinTabSheet9;
    QueuedClick(bills.bsSkinButton81);
    expectWhole(*bills.bsSkinDBGrid6, {Goods}, QStringLiteral("sales_bills.png"));
    // The bill's one line, selected.
    expectWhole(*bills.bsSkinDBGrid7, {Goods}, QStringLiteral("sales_bill_lines.png"), 1);
}

TEST_F(GridValuesOnTheScreen, TheGoodsAnalysisShowsGoodsNamesWhole)
{
    showPage("bsSkinTabSheet1");
    TCounterDesk &desk = counterDesk();
    lookUpTheMember(desk);
    sellToTheMember(desk);
    TStatisticsTab &tab = statisticsTab();
    TGoodsAnalysisPage &page = *tab.bsSkinTabSheet23;
    // Brings the analysis page forward before its query button is clicked.
    bringForward(&page);
    QueuedClick(page.bsSkinButton90);
    // Both grids of the analysis page need at least one row, which comes from the sale above.
    for (QTableView *grid : {page.bsSkinDBGrid17, page.bsSkinDBGrid16}) {
        ASSERT_GE(grid->model()->rowCount(), 1);
        ClickFirstRow(*grid);
        const QStringList cut =
            CutGridTexts(*grid, [](const QString &text) { return text == Goods; });
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        // The names take the room, not the numbers beside them.
        const QHeaderView *header = grid->horizontalHeader();
        // Compares the first two columns in shown order: the first must be wider than the second.
        EXPECT_GT(header->sectionSize(header->logicalIndex(0)),
                  header->sectionSize(header->logicalIndex(1)));
    }
    savePicture(*m_window, QStringLiteral("goods_analysis.png"));
}

// A supplier's registered name of 28 characters is whole on the whole screen and in a window
// 1024 px wide.
TEST_F(GridValuesOnTheScreen, ThePurchaseRecordsShowSlipNumbersAndSuppliersWhole)
{
    // No showPage call is needed here, since statisticsTab shows its own sheet.
    TPurchaseRecordsPage &page = *statisticsTab().bsSkinTabSheet26;
    bringForward(&page);
    QueuedClick(page.bsSkinButton141);
    expectWhole(*page.bsSkinDBGrid22, {Slip, EarlierSlip, Supplier},
                QStringLiteral("purchase_records.png"));
    // Keeps the height and narrows only the width. The assertion makes sure no minimum width held
    // the window wider, so the second check runs on a real 1024-pixel window.
    m_window->resize(1024, m_window->height());
    QCoreApplication::processEvents();
    ASSERT_EQ(m_window->width(), 1024);
    expectWhole(*page.bsSkinDBGrid22, {Slip, EarlierSlip, Supplier},
                QStringLiteral("purchase_records_1024.png"));
}

TEST_F(GridValuesOnTheScreen, TheRechargeRecordsShowCardNumbersWhole)
{
    TStatisticsTab &tab = statisticsTab();
    QueuedClick(tab.bsSkinXFormButton3);
    TLedgerPage &page = *tab.bsSkinTabSheet13;
    bringForward(&page);
    QueuedClick(page.bsSkinButton86);
    // Both recharge rows are on the same card, so one value covers both rows.
    expectWhole(*page.bsSkinDBGrid11, {Card}, QStringLiteral("recharge_records.png"));
}

TEST_F(GridValuesOnTheScreen, TheSendRecordsShowTheMessageWholeToTheGridsEdge)
{
    // Looked up among the main window's children, since the test has no direct path to the page.
    auto *records = m_window->findChild<TSendLogPage *>();
    ASSERT_NE(records, nullptr);
    bringForward(records);
    QueuedClick(records->btnSearchSendLog);
    expectWhole(*records->dbGridSendLog, {Message}, QStringLiteral("send_records.png"));
}

TEST_F(GridValuesOnTheScreen, TheCallListShowsAreasAndRecordingsWholeOnFirstOpen)
{
    // The list loaded while its page is hidden, as the calls of the day fill it.
    auto *calls = m_window->findChild<TCallListPage *>();
    ASSERT_NE(calls, nullptr);
    // The handler is called straight away while the sheet is hidden, so the rows arrive before the
    // grid is ever shown, and the first showing must fit them.
    calls->bsSkinCheckRadioBox1Click();
    showPage("bsSkinTabSheet2");
    expectWhole(*calls->bsSkinDBGrid14, {Area, Recording},
                QStringLiteral("call_list_first_open.png"));
}

TEST_F(GridValuesOnTheScreen, TheCountersCallsShowTheirAreasWhole)
{
    showPage("bsSkinTabSheet1");
    // Looking up the member is what fills the counter's calls grid, which is checked for Area.
    lookUpTheMember(counterDesk());
    auto *desk = m_window->findChild<TDeskGrids *>();
    ASSERT_NE(desk, nullptr);
    expectWhole(*desk->bsSkinDBGrid2, {Area}, QStringLiteral("counter_calls.png"));
}

// The system log and the operators, windows of their own on the same screen.
TEST_F(GridValuesOnTheScreen, TheLogAndTheOperatorsShowTimesAndLinesWhole)
{
    // A window of its own, with the main window as its parent; it is shown and given one
    // event-loop turn before its query is clicked.
    TFsyslog log(m_window.get());
    log.show();
    QCoreApplication::processEvents();
    QueuedClick(log.btnQuery);
    expectWhole(*log.bsSkinDBGrid7, {LogLine, QStringLiteral("2026-12-15 09:30:12")},
                QStringLiteral("system_log.png"));
    // The time stays on one line.
    EXPECT_LE(log.bsSkinDBGrid7->rowHeight(1),
              log.bsSkinDBGrid7->verticalHeader()->defaultSectionSize());
    log.hide();

    // Opened only after the log window has been hidden, so its picture shows it alone.
    Tfczyadmin operators(m_window.get());
    operators.show();
    QCoreApplication::processEvents();
    expectWhole(*operators.bsSkinDBGrid2, {QStringLiteral("2026-12-15 09:30:12")},
                QStringLiteral("operators.png"));
    operators.hide();
}

// A member and a good of 30 characters each, in the windows that list them: the duplicate
// filter, the member editor's points, the points reminders, adding goods to a sale and the
// goods chooser.
TEST_F(GridValuesOnTheScreen, LongNamesAreWholeInTheMemberAndGoodsWindows)
{
    const QString member = QStringLiteral("北京市朝阳区建国门外大街国际贸易中心商务咨询服务有限公司总部");
    const QString goods = QStringLiteral("浙江杭州西湖龙井明前特级绿茶手工炒制二百五十克礼盒加赠茶具组");
    const QSqlDatabase database = m_module->connClient.database();
    // The member's id is kept for the duplicate filter and the editor; its 1234567 points are a
    // value checked whole.
    const qint64 memberId = InsertRow(database, QStringLiteral("Custom"),
                                      {{QStringLiteral("khmc"), member},
                                       {QStringLiteral("hykh"), QStringLiteral("HY20261215000009")},
                                       {QStringLiteral("sj"), QStringLiteral("13800138009")},
                                       {QStringLiteral("gsmc"), Supplier},
                                       {QStringLiteral("hyjf"), 1234567}});
    // The points record is tied to the member by fdid, so the editor's points grid lists it.
    InsertRow(database, QStringLiteral("hyjf"),
              {{QStringLiteral("fdid"), memberId},
               {QStringLiteral("hymc"), member},
               {QStringLiteral("jftype"), QStringLiteral("消费积分")},
               {QStringLiteral("sjjf"), 1234567},
               {QStringLiteral("jfrq"), QStringLiteral("2026-12-15 09:30:12")}});
    InsertRow(database, QStringLiteral("spxx"),
              {{QStringLiteral("spmc"), goods},
               {QStringLiteral("txm"), QStringLiteral("6901234567809")},
               {QStringLiteral("sl"), 5}});
    // A window of its own, shown, then searched for the good as typed.
    const auto searched = [&](auto &window) {
        window.show();
        QCoreApplication::processEvents();
        QueuedTyping(window.edtSearch, goods);
        QueuedClick(window.btnSearch);
        return window.bsSkinDBGrid1;
    };
    // Owns the window the current case opened. The next case's reset deletes it, so at most one of
    // these windows is open at a time; the reminders case only resets, because its page belongs to
    // the main window.
    std::unique_ptr<QWidget> window;
    using Open = std::function<QTableView *()>;
    const struct {
        const char *name;
        Open open;
        QStringList values;
    } cases[] = {
        {"duplicate filter",
         [&] {
             // The filter is opened over this one member's id.
             auto *filter = new Tcustomgl_Form(*m_module, {static_cast<int>(memberId)},
                                               m_window.get());
             window.reset(filter);
             filter->show();
             return filter->qryClientType;
         },
         {member, Supplier}},
        {"member's points",
         [&] {
             auto *editor = new TFmClientManager(m_window.get());
             window.reset(editor);
             editor->prepareModify(static_cast<int>(memberId), true);
             editor->show();
             QCoreApplication::processEvents();
             // Clicks the centre of bsSkinTabSheet3's tab, found by its index, so the points grid
             // on that sheet is shown as a user would see it.
             QTabBar *tabs = editor->bsSkinPageControl1->tabBar();
             QueuedMouseClick(tabs, tabs->tabRect(editor->bsSkinPageControl1->indexOf(
                                                      editor->bsSkinTabSheet3))
                                        .center());
             return editor->bsSkinDBGrid10;
         },
         {member, QStringLiteral("1234567")}},
        {"points reminders",
         [&] {
             window.reset();
             auto *page = m_window->findChild<TRemindersPage *>();
             showPage("bsSkinTabSheet11");
             // Sets the range to 1000000–2000000 points, which takes in the member's 1234567.
             page->pcAutoSend->setCurrentIndex(TRemindersPage::Points);
             page->edtjifen->setValue(1000000);
             page->edtjifen1->setValue(2000000);
             QueuedClick(page->btnRefreshJifen);
             return page->grids[TRemindersPage::Points];
         },
         {member, QStringLiteral("1234567"), QStringLiteral("HY20261215000009")}},
        {"goods added to a sale",
         [&] {
             auto *adding = new TuFmuAddspXF(m_window.get());
             window.reset(adding);
             return searched(*adding);
         },
         {goods, QStringLiteral("6901234567809")}},
        {"goods chooser",
         [&] {
             auto *chooser = new Tfchoosesp(m_window.get());
             window.reset(chooser);
             return searched(*chooser);
         },
         {goods, QStringLiteral("6901234567809")}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        QTableView *grid = entry.open();
        ASSERT_NE(grid, nullptr);
        // The picture's name comes from the case name with spaces and apostrophes made
        // underscores, e.g. "member's points" gives long_names_member_s_points.png. One row is
        // enough here, since only one member or good is looked for.
        expectWhole(*grid, entry.values,
                    QStringLiteral("long_names_%1.png").arg(QString::fromLatin1(entry.name))
                        .replace(u' ', u'_').replace(u'\'', u'_'),
                    1);
    }
}

} // namespace
