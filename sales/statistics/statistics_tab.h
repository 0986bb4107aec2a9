#pragma once

#include <QObject>

class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class TBillsPage;
class TGoodsAnalysisPage;
class TLedgerPage;
class TPointsPage;
class TPurchaseRecordsPage;
class TRechargeChartPage;
class TSalesChartPage;
class TStockChangePage;
class TWagesPage;

// The tab "统计管理": the column of navigation buttons and the page control bsSkinPageControl2
// with its ten pages in their fixed order; "进货数统计" is an empty page that stays hidden.
class TStatisticsTab : public QObject {
    Q_OBJECT
public:
    // Builds the tab on the window's statistics page (the page's year lists move onto the
    // chart pages; a stock change page already there keeps its place at the end).
    explicit TStatisticsTab(QWidget &statisticsPage);

    // "会员充值统计", "商品消费统计", "会员积分统计": the pages of each kind of figures.
    void bsSkinXFormButton3Click();
    void bsSkinXFormButton8Click();
    void bsSkinXFormButton9Click();
    // "员工工资": the commission page with the ten oldest rows (the active page stays).
    void bsSkinXFormButton16Click();

    // The stock change page, in the control whichever came first: its grid loads the current
    // bill's lines on a mouse release and its goods field runs the counter's lookup on Enter,
    // as the other report pages do.
    void adoptStockChangePage(TStockChangePage &page);

    // Shows and hides pages (their tabs with them).
    void showPages(std::initializer_list<QWidget *> pages, bool shown);

    // The column of navigation buttons; other features add theirs below.
    QVBoxLayout *navigationBar = nullptr;
    QPushButton *bsSkinXFormButton3 = nullptr;
    QPushButton *bsSkinXFormButton8 = nullptr;
    QPushButton *bsSkinXFormButton9 = nullptr;
    QPushButton *bsSkinXFormButton16 = nullptr;

    QTabWidget *bsSkinPageControl2 = nullptr;
    TBillsPage *bsSkinTabSheet9 = nullptr;
    TPointsPage *bsSkinTabSheet12 = nullptr;
    TLedgerPage *bsSkinTabSheet13 = nullptr;
    TSalesChartPage *bsSkinTabSheet21 = nullptr;
    TRechargeChartPage *bsSkinTabSheet22 = nullptr;
    TGoodsAnalysisPage *bsSkinTabSheet23 = nullptr;
    TWagesPage *bsSkinTabSheet25 = nullptr;
    TPurchaseRecordsPage *bsSkinTabSheet26 = nullptr;
    QWidget *bsSkinTabSheet24 = nullptr;
    // "商品库存变动查询"; found by name, since its own feature adds it.
    QWidget *stockChangePage() const;
};

// The statistics tab of the window; nullptr before the statistics area attached.
TStatisticsTab *StatisticsTabOf(QWidget &window);
// Builds the tab on the page unless it is there.
TStatisticsTab &AttachStatisticsTab(QWidget &statisticsPage);
