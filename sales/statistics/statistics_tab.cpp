/*
 * Builds the statistics tab on the main window's statistics page: a column of navigation buttons
 * beside a page control that holds the report pages. TStatisticsTab is a child of that page and is
 * found again by its object name, so AttachStatisticsTab builds it at most once per page.
 * Construction makes the pages, inserts them ahead of any pages already in the control and hides
 * some of them. It also hooks the year lists, bill-line loaders and Enter lookups across pages,
 * adopts a stock-change page that already exists, and finally places the widgets and connects the
 * buttons.
 */
#include "sales/statistics/statistics_tab.h"

#include "core/main_window_services.h"
#include "platform/vcl/named_widget.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/chart_pages.h"
#include "sales/statistics/counter_lookup_on_enter.h"
#include "sales/statistics/goods_analysis_page.h"
#include "sales/statistics/ledger_page.h"
#include "sales/statistics/points_page.h"
#include "sales/statistics/purchase_records_page.h"
#include "sales/statistics/statistics_widgets.h"
#include "sales/statistics/wages_page.h"
#include "sales/stock_change_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using vcl::named;

namespace {

const char *const TabObjectName = "StatisticsTab";
const char *const StockChangePageName = "bsSkinTabSheet28";

// A named page that holds only a vertical layout.
QWidget *emptyPage(const char *name)
{
    auto *page = named(new QWidget, name);
    new QVBoxLayout(page);
    return page;
}

} // namespace

// The tab is parented to the page, so it lives and dies with it; the object name set next is what
// StatisticsTabOf and AttachStatisticsTab search for.
TStatisticsTab::TStatisticsTab(QWidget &statisticsPage) : QObject(&statisticsPage)
{
    setObjectName(QString::fromLatin1(TabObjectName));
    auto *navigation = new QWidget(&statisticsPage);
    navigationBar = new QVBoxLayout(navigation);
    bsSkinXFormButton3 = vcl::button(QStringLiteral("会员充值统计"), "bsSkinXFormButton3",
                                     navigation);
    bsSkinXFormButton8 = vcl::button(QStringLiteral("商品消费统计"), "bsSkinXFormButton8",
                                     navigation);
    bsSkinXFormButton9 = vcl::button(QStringLiteral("会员积分统计"), "bsSkinXFormButton9",
                                     navigation);
    bsSkinXFormButton16 = vcl::button(QStringLiteral("员工工资"), "bsSkinXFormButton16",
                                      navigation);
    for (QPushButton *button :
         {bsSkinXFormButton3, bsSkinXFormButton8, bsSkinXFormButton9, bsSkinXFormButton16})
        navigationBar->addWidget(button);

    // A control that another feature made first keeps its pages behind ours.
    bsSkinPageControl2 =
        statisticsPage.findChild<QTabWidget *>(QStringLiteral("bsSkinPageControl2"));
    // A control is made here only when none of that name exists.
    if (!bsSkinPageControl2)
        bsSkinPageControl2 = named(new QTabWidget(&statisticsPage), "bsSkinPageControl2");
    bsSkinTabSheet9 = new TBillsPage;
    bsSkinTabSheet12 = new TPointsPage;
    bsSkinTabSheet13 = new TLedgerPage;
    bsSkinTabSheet21 = new TSalesChartPage;
    bsSkinTabSheet22 = new TRechargeChartPage;
    bsSkinTabSheet23 = new TGoodsAnalysisPage;
    bsSkinTabSheet25 = new TWagesPage;
    bsSkinTabSheet26 = new TPurchaseRecordsPage;
    bsSkinTabSheet24 = emptyPage("bsSkinTabSheet24");
    const std::pair<QWidget *, QString> pages[] = {
        {bsSkinTabSheet9, QStringLiteral("商品销售查看")},
        {bsSkinTabSheet12, QStringLiteral("会员积分查看")},
        {bsSkinTabSheet13, QStringLiteral("会员充值记录")},
        {bsSkinTabSheet21, QStringLiteral("商品销售统计")},
        {bsSkinTabSheet22, QStringLiteral("会员充值统计表")},
        {bsSkinTabSheet23, QStringLiteral("商品销售分析")},
        {bsSkinTabSheet25, QStringLiteral("员工工资管理")},
        {bsSkinTabSheet26, QStringLiteral("进货记录")},
        {bsSkinTabSheet24, QStringLiteral("进货数统计")},
    };
    // Inserting from position 0 onward puts these pages first, in the listed order, ahead of any
    // tab already in a reused control.
    int position = 0;
    for (const auto &[page, caption] : pages)
        bsSkinPageControl2->insertTab(position++, page, caption);
    // The points, ledger, recharge chart, wages and purchase-count pages start hidden, and the
    // bills page is the one shown first.
    showPages({bsSkinTabSheet12, bsSkinTabSheet13, bsSkinTabSheet22, bsSkinTabSheet25,
               bsSkinTabSheet24},
              false);
    bsSkinPageControl2->setCurrentWidget(bsSkinTabSheet9);

    // The year lists are looked up by name on the page and may be absent, so the connections below
    // are made only for a list that a chart page holds.
    bsSkinTabSheet21->adoptYearList(
        statisticsPage.findChild<QComboBox *>(QStringLiteral("bsSkinComboBox7")));
    bsSkinTabSheet22->adoptYearList(
        statisticsPage.findChild<QComboBox *>(QStringLiteral("bsSkinComboBox10")));
    if (QComboBox *years = bsSkinTabSheet21->yearList)
        connect(years, &QComboBox::activated, bsSkinTabSheet21,
                &TSalesChartPage::bsSkinComboBox7Change);
    if (QComboBox *years = bsSkinTabSheet22->yearList)
        connect(years, &QComboBox::activated, bsSkinTabSheet22,
                &TRechargeChartPage::bsSkinComboBox10Change);

    // The points and purchase-line grids load the current bill's lines too, as the bill grid
    // does; Enter in the report pages' edits runs the counter's lookup.
    bsSkinTabSheet9->attachBillLinesMouseUp(bsSkinTabSheet12->bsSkinDBGrid10);
    bsSkinTabSheet9->attachBillLinesMouseUp(bsSkinTabSheet26->bsSkinDBGrid23);
    for (QLineEdit *edit :
         {bsSkinTabSheet13->bsSkinEdit3, bsSkinTabSheet9->bsSkinEdit5, bsSkinTabSheet12->bsSkinEdit7,
          bsSkinTabSheet13->bsSkinEdit8, bsSkinTabSheet12->bsSkinEdit9,
          bsSkinTabSheet25->bsSkinEdit12})
        RunCounterLookupOnEnter(*edit);
    // The stock-change page is adopted only if it already sits in the control and has that type;
    // any other widget under that name is ignored.
    if (auto *stockChanges = qobject_cast<TStockChangePage *>(stockChangePage()))
        adoptStockChangePage(*stockChanges);

    auto *row = new QHBoxLayout;
    row->addWidget(navigation, 0, Qt::AlignTop);
    row->addWidget(bsSkinPageControl2, 1);
    // Only a box layout on the page receives the row. With any other layout, or none, the
    // navigation and the pages are not placed.
    if (auto *layout = qobject_cast<QBoxLayout *>(statisticsPage.layout()))
        layout->addLayout(row, 1);

    // The buttons are connected last, once every page exists.
    connect(bsSkinXFormButton3, &QPushButton::clicked, this,
            &TStatisticsTab::bsSkinXFormButton3Click);
    connect(bsSkinXFormButton8, &QPushButton::clicked, this,
            &TStatisticsTab::bsSkinXFormButton8Click);
    connect(bsSkinXFormButton9, &QPushButton::clicked, this,
            &TStatisticsTab::bsSkinXFormButton9Click);
    connect(bsSkinXFormButton16, &QPushButton::clicked, this,
            &TStatisticsTab::bsSkinXFormButton16Click);
}

QWidget *TStatisticsTab::stockChangePage() const
{
    // Searches all descendants of the control by name, so the page is found however deeply it
    // sits.
    return bsSkinPageControl2->findChild<QWidget *>(QString::fromLatin1(StockChangePageName));
}

void TStatisticsTab::adoptStockChangePage(TStockChangePage &page)
{
    // The stock-change grid loads the current bill's lines, like the points and purchase grids,
    // and its edit runs the counter lookup on Enter.
    bsSkinTabSheet9->attachBillLinesMouseUp(page.bsSkinDBGrid27);
    RunCounterLookupOnEnter(*page.bsSkinEdit24);
}

void TStatisticsTab::showPages(std::initializer_list<QWidget *> pages, bool shown)
{
    for (QWidget *page : pages)
        SetPageShown(*bsSkinPageControl2, page, shown);
}

TStatisticsTab *StatisticsTabOf(QWidget &window)
{
    // The search is recursive from the window, so the tab is found from the main window as well as
    // from the statistics page.
    return window.findChild<TStatisticsTab *>(QString::fromLatin1(TabObjectName));
}

TStatisticsTab &AttachStatisticsTab(QWidget &statisticsPage)
{
    // Only direct children are checked, which is where the constructor parents the tab; a second
    // call returns the first tab instead of building another.
    if (auto *tab = statisticsPage.findChild<TStatisticsTab *>(
            QString::fromLatin1(TabObjectName), Qt::FindDirectChildrenOnly))
        return *tab;
    return *new TStatisticsTab(statisticsPage);
}
