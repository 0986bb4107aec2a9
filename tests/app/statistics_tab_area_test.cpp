/*
 * Tests the statistics tab as it sits in the main window together with the stock change page. It
 * covers the order and visibility of the tab's ten pages, the navigation and refresh commands with
 * their rights, the bill menu's view and jump commands, mouse releases on the report grids and
 * Enter in the report edits. SetUp opens the databases, points dmSMS at the test module, installs
 * an accepting login procedure and attaches the statistics and stock areas. TearDown undoes the
 * login procedure and dmSMS before the base fixture's teardown.
 */
#include "app/TFmMain.h"
#include "app/login_seam.h"
#include "core/account_state.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "customers/TFmClientManager.h"
#include "customers/counter_desk.h"
#include "customers/customers_area.h"
#include "data/desk_member.h"
#include "data/sql_statement.h"
#include "platform/vcl/clock.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/chart_pages.h"
#include "sales/statistics/ledger_page.h"
#include "sales/statistics/points_page.h"
#include "sales/statistics/purchase_records_page.h"
#include "sales/statistics/wages_page.h"
#include "sales/statistics/statistics_area.h"
#include "sales/statistics/statistics_tab.h"
#include "sales/TTFmsptManager.h"
#include "sales/goods_tab/goods_tab_area.h"
#include "sales/stock_area.h"
#include "sales/stock_change_page.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The main window with the statistics tab and the stock change page that joins it.
class StatisticsTabAreaTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        setLoginProcedure([](TFmMain *) {
            Session.SmsAccount = QStringLiteral("v100");
            return true;
        });
        AttachStatisticsArea();
        AttachStockArea();
    }

    void TearDown() override
    {
        setLoginProcedure(nullptr);
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    // Gives the object names of every page in order, hidden ones included, unlike shownPages,
    // which gives the tab texts of visible pages only.
    static QStringList pageNames(const QTabWidget &control)
    {
        QStringList names;
        for (int index = 0; index < control.count(); ++index)
            names << control.widget(index)->objectName();
        return names;
    }

    // The window logged in and shown; its statistics tab.
    static TStatisticsTab &showStatistics(TFmMain &window)
    {
        // FormCreate runs the login procedure set in SetUp before the window is sized and shown.
        window.FormCreate();
        window.resize(1200, 700);
        window.show();
        return *StatisticsTabOf(window);
    }

    static TStockChangePage *stockChanges(const TStatisticsTab &tab)
    {
        return qobject_cast<TStockChangePage *>(tab.stockChangePage());
    }

    // One bill "A" of today with one line, listed on the bill page, whose lines are not loaded.
    TBillsPage &listOneBill(TFmMain &window)
    {
        // Lists bill A with the page's list button and expects one record in the bill query, then
        // closes the lines query so that a later load can be seen reopening it.
        QSqlDatabase database = m_module->connClient.database();
        InsertRow(database, QStringLiteral("xfxx"),
                  {{QStringLiteral("fdid"), u"A"_qs},
                   {QStringLiteral("xfrq"), vcl::Now().toString(u"yyyy-MM-dd 08:00:00"_qs)}});
        InsertRow(database, QStringLiteral("xfsp"),
                  {{QStringLiteral("xfid"), u"A"_qs}, {QStringLiteral("spmc"), u"可乐"_qs}});
        TBillsPage &bills = *StatisticsTabOf(window)->bsSkinTabSheet9;
        QueuedClick(bills.bsSkinButton81);
        EXPECT_EQ(m_module->spxfshowADOQuery.recordCount(), 1);
        m_module->spxfshowXJ.close();
        return bills;
    }

    // A left click released over the grid's rows, through the event loop.
    static void releaseMouseOn(QTableView *grid)
    {
        // The click runs from a zero timer so that it arrives through the event loop; the point
        // (5, 5) in the viewport lies in the first row. qWait and processEvents give the timer,
        // and the events it posts, their turn.
        QTimer::singleShot(0, grid, [grid] {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        });
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    // Enter typed into the edit, through the event loop.
    static void pressEnter(QWidget *edit)
    {
        // Press and release are posted, not sent, so they reach the edit's handlers only when
        // processEvents runs.
        QCoreApplication::postEvent(edit,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(
            edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::processEvents();
    }

    static QStringList shownPages(const QTabWidget &control)
    {
        QStringList names;
        for (int index = 0; index < control.count(); ++index) {
            if (control.isTabVisible(index))
                names << control.tabText(index);
        }
        return names;
    }
};

TEST_F(StatisticsTabAreaTest, TheTenPagesStandInOrderWithTheStockChangePageLast)
{
    TFmMain window;
    window.FormCreate();
    TStatisticsTab *tab = StatisticsTabOf(window);
    ASSERT_TRUE(tab);
    // Ten pages by object name: bsSkinTabSheet24 follows 26, and the stock change page is last, at
    // index 9. Only five pages are visible at the start, with the first page current.
    EXPECT_EQ(pageNames(*tab->bsSkinPageControl2),
              (QStringList{u"bsSkinTabSheet9"_qs, u"bsSkinTabSheet12"_qs, u"bsSkinTabSheet13"_qs,
                           u"bsSkinTabSheet21"_qs, u"bsSkinTabSheet22"_qs, u"bsSkinTabSheet23"_qs,
                           u"bsSkinTabSheet25"_qs, u"bsSkinTabSheet26"_qs, u"bsSkinTabSheet24"_qs,
                           u"bsSkinTabSheet28"_qs}));
    EXPECT_EQ(shownPages(*tab->bsSkinPageControl2),
              (QStringList{u"商品销售查看"_qs, u"商品销售统计"_qs, u"商品销售分析"_qs,
                           u"进货记录"_qs, u"商品库存变动查询"_qs}));
    EXPECT_EQ(tab->bsSkinPageControl2->currentWidget(), tab->bsSkinTabSheet9);
    // The window's year lists sit on the chart pages.
    EXPECT_EQ(tab->bsSkinTabSheet21->yearList, window.bsSkinComboBox7);
    EXPECT_EQ(tab->bsSkinTabSheet22->yearList, window.bsSkinComboBox10);
    EXPECT_TRUE(tab->bsSkinTabSheet21->isAncestorOf(window.bsSkinComboBox7));
    EXPECT_EQ(tab->stockChangePage(), tab->bsSkinPageControl2->widget(9));
}

TEST_F(StatisticsTabAreaTest, TheNavigationButtonsShowTheirPagesAndRefuseOnlyOnceTheSessionRuns)
{
    TFmMain window;
    window.FormCreate();
    TStatisticsTab &tab = *StatisticsTabOf(window);
    QTabWidget &control = *tab.bsSkinPageControl2;
    // With all rights and a started session, each button changes the visible pages without a
    // dialog; bsSkinXFormButton8 brings back the five goods pages and selects the first.
    Session.OperatorRights.fill(true);
    Session.SessionStarted = true;
    m_dialogs.clear();

    QueuedClick(tab.bsSkinXFormButton3);
    EXPECT_EQ(shownPages(control), (QStringList{u"会员充值记录"_qs, u"会员充值统计表"_qs}));
    QueuedClick(tab.bsSkinXFormButton9);
    EXPECT_EQ(shownPages(control), QStringList{u"会员积分查看"_qs});
    // "进货数统计" stays as it was: hidden.
    QueuedClick(tab.bsSkinXFormButton8);
    EXPECT_EQ(shownPages(control),
              (QStringList{u"商品销售查看"_qs, u"商品销售统计"_qs, u"商品销售分析"_qs,
                           u"进货记录"_qs, u"商品库存变动查询"_qs}));
    EXPECT_EQ(control.currentWidget(), tab.bsSkinTabSheet9);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());

    // Each command is tried with only its own right removed. It must show its refusal under
    // caption 提示 and leave the visible pages as they were; the refused refresh also leaves the
    // sales chart without series.
    const QStringList before = shownPages(control);
    const struct {
        QPushButton *button;
        Right right;
        const char16_t *refusal;
    } guarded[] = {
        {tab.bsSkinXFormButton3, Right::RechargeStatistics, u"您没有权限查看会员充值统计，请联系管理。"},
        {tab.bsSkinXFormButton8, Right::ConsumptionStatistics, u"您没有权限查看商品消费统计，请联系管理。"},
        {tab.bsSkinXFormButton9, Right::PointsStatistics, u"您没有权限查看会员积分统计，请联系管理。"},
        {tab.bsSkinTabSheet21->refreshButton, Right::ConsumptionStatistics, u"您没有权限查看商品消费统计，请联系管理。"},
    };
    for (const auto &command : guarded) {
        Session.OperatorRights.fill(true);
        Session.OperatorRights[static_cast<std::size_t>(command.right)] = false;
        m_dialogs.clear();
        QueuedClick(command.button);
        EXPECT_EQ(m_dialogs.lastText(), QString::fromUtf16(command.refusal));
        EXPECT_EQ(m_dialogs.lastCaption(), u"提示"_qs);
        EXPECT_EQ(shownPages(control), before);
    }
    EXPECT_TRUE(tab.bsSkinTabSheet21->chartView->chart()->series().isEmpty());

    // The sales chart's year list tests the same right; the recharge chart has none.
    m_dialogs.clear();
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the list's
    // handler; the consumption right is still off from the last row of the loop.
    window.bsSkinComboBox7->setCurrentIndex(0);
    emit window.bsSkinComboBox7->activated(0);
    EXPECT_EQ(m_dialogs.lastText(), u"您没有权限查看商品消费统计，请联系管理。"_qs);
    // With every right off, the recharge refresh still draws its single series and shows nothing.
    Session.OperatorRights.fill(false);
    m_dialogs.clear();
    QueuedClick(tab.bsSkinTabSheet22->refreshButton);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(tab.bsSkinTabSheet22->chartView->chart()->series().size(), 1);

    // Before the window has been shown nothing is refused.
    Session.SessionStarted = false;
    // With the session not started, the points button shows its page although every right is off.
    QueuedClick(tab.bsSkinXFormButton9);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(shownPages(control), QStringList{u"会员积分查看"_qs});
}

// The grid's mouse-up handler loads the bill's lines first. The member and goods view commands
// then each open their editor as a modal whose save button must be hidden. The jump commands
// switch to bsSkinTabSheet4 and bsSkinTabSheet7, the latter with one goods record in spADOQuery.
TEST_F(StatisticsTabAreaTest, ViewingRunsTheMemberAndGoodsChangeCommandsWithoutSave)
{
    AttachCustomersArea();
    AttachGoodsTabArea();
    QSqlDatabase database = m_module->connClient.database();
    const qint64 member = InsertRow(database, QStringLiteral("Custom"),
                                    {{QStringLiteral("khmc"), u"张三"_qs}});
    const qint64 goods = InsertRow(database, QStringLiteral("spxx"),
                                   {{QStringLiteral("spmc"), u"可乐"_qs}});
    InsertRow(database, QStringLiteral("xfxx"),
              {{QStringLiteral("fdid"), u"A"_qs}, {QStringLiteral("hykh"), member},
               {QStringLiteral("xfrq"), vcl::Now().toString(u"yyyy-MM-dd 08:00:00"_qs)}});
    InsertRow(database, QStringLiteral("xfsp"),
              {{QStringLiteral("xfid"), u"A"_qs}, {QStringLiteral("spid"), goods},
               {QStringLiteral("spmc"), u"可乐"_qs}});
    TFmMain window;
    window.FormCreate();
    Session.OperatorRights.fill(true);
    Session.SessionStarted = true;
    TBillsPage &bills = *StatisticsTabOf(window)->bsSkinTabSheet9;
    QueuedClick(bills.bsSkinButton81);
    bills.bsSkinDBGrid6MouseUp();
    ASSERT_EQ(m_module->spxfshowXJ.recordCount(), 1);

    QStringList editors;
    // Records each modal's class name and appends 保存 when its save button is visible or the class
    // is neither editor, so the expected list proves both editors opened with save hidden; it
    // returns 0 as the modal's result.
    const auto saveHidden = [&editors](QDialog *dialog) {
        QString name = QString::fromLatin1(dialog->metaObject()->className());
        const QPushButton *save = nullptr;
        if (auto *member = qobject_cast<TFmClientManager *>(dialog))
            save = member->bsSkinButton1;
        if (auto *goods = qobject_cast<TTFmsptManager *>(dialog))
            save = goods->saveButton;
        if (!save || save->isVisibleTo(dialog))
            name += u" 保存"_qs;
        editors << name;
        return 0;
    };
    m_dialogs.queueModal(saveHidden);
    m_dialogs.queueModal(saveHidden);
    // The handlers are taken in queue order: N111 opens the member editor first and N110 the goods
    // editor second, and the view-only flag is left off afterwards.
    bills.N111->trigger();
    bills.N110->trigger();
    EXPECT_EQ(editors, (QStringList{u"TFmClientManager"_qs, u"TTFmsptManager"_qs}));
    EXPECT_FALSE(MainWindowState.MemberViewOnly);

    bills.MenuItem36->trigger();
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(), window.page(u"bsSkinTabSheet4"_qs));
    bills.N109->trigger();
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(), window.page(u"bsSkinTabSheet7"_qs));
    EXPECT_EQ(m_module->spADOQuery.recordCount(), 1);
}

TEST_F(StatisticsTabAreaTest, AMouseReleaseOnEachReportGridLoadsTheCurrentBillsLines)
{
    TFmMain window;
    TStatisticsTab &tab = showStatistics(window);
    listOneBill(window);
    TStockChangePage *stock = stockChanges(tab);
    ASSERT_TRUE(stock);

    const struct {
        const char *name;
        QTableView *grid;
    } grids[] = {
        {"bsSkinDBGrid6 (bills)", tab.bsSkinTabSheet9->bsSkinDBGrid6},
        {"bsSkinDBGrid10 (points)", tab.bsSkinTabSheet12->bsSkinDBGrid10},
        {"bsSkinDBGrid23 (purchase lines)", tab.bsSkinTabSheet26->bsSkinDBGrid23},
        {"bsSkinDBGrid27 (stock changes)", stock->bsSkinDBGrid27},
    };
    // For each grid the lines query is closed first, so the release must reopen it with the
    // current bill's one line.
    for (const auto &item : grids) {
        m_module->spxfshowXJ.close();
        releaseMouseOn(item.grid);
        EXPECT_TRUE(m_module->spxfshowXJ.active()) << item.name;
        EXPECT_EQ(m_module->spxfshowXJ.recordCount(), 1) << item.name;
    }
}

TEST_F(StatisticsTabAreaTest, EnterInTheReportPagesEditsLooksUpTheCountersText)
{
    AttachCustomersArea();
    // The member's card HY0007 is the text the counter box will be given before each Enter.
    InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
              {{QStringLiteral("khmc"), u"张三"_qs}, {QStringLiteral("hykh"), u"HY0007"_qs}});
    TFmMain window;
    TStatisticsTab &tab = showStatistics(window);
    auto *desk = window.findChild<TCounterDesk *>();
    ASSERT_TRUE(desk);
    TStockChangePage *stock = stockChanges(tab);
    ASSERT_TRUE(stock);

    // Each report edit is paired with its object name, which is checked so that a failure names
    // the right edit.
    const struct {
        const char *name;
        QLineEdit *edit;
    } edits[] = {
        {"bsSkinEdit3", tab.bsSkinTabSheet13->bsSkinEdit3},
        {"bsSkinEdit5", tab.bsSkinTabSheet9->bsSkinEdit5},
        {"bsSkinEdit7", tab.bsSkinTabSheet12->bsSkinEdit7},
        {"bsSkinEdit8", tab.bsSkinTabSheet13->bsSkinEdit8},
        {"bsSkinEdit9", tab.bsSkinTabSheet12->bsSkinEdit9},
        {"bsSkinEdit12", tab.bsSkinTabSheet25->bsSkinEdit12},
        {"bsSkinEdit24", stock->bsSkinEdit24},
    };
    m_dialogs.clear();
    for (const auto &item : edits) {
        EXPECT_EQ(item.edit->objectName(), QLatin1String(item.name));
        // Before each press the desk member is cleared and the counter box holds the card; Enter
        // must then fill the counter's name with 张三, empty the counter box and leave the report
        // edit's own text as it was.
        DeskMember().clear();
        // The handler reads the counter's box, whatever the report edit holds.
        desk->bsSkinEdit1->setText(u"HY0007"_qs);
        item.edit->setText(u"不是会员"_qs);
        pressEnter(item.edit);
        EXPECT_EQ(desk->khmc->text(), u"张三"_qs) << item.name;
        EXPECT_TRUE(desk->bsSkinEdit1->text().isEmpty()) << item.name;
        EXPECT_EQ(item.edit->text(), u"不是会员"_qs) << item.name;
    }
    // No edit may raise a dialog; any texts shown are joined into the failure message.
    EXPECT_TRUE(m_dialogs.shown().isEmpty()) << m_dialogs.texts().join(u'|').toStdString();
}

} // namespace
