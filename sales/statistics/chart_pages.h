#pragma once

#include <QWidget>

class QChartView;
class QComboBox;
class QPushButton;

// A page of one monthly bar chart: its year list, "刷新", the disabled chart-kind list
// ("柱状图") and the button that saves the chart's picture.
class TMonthlyChartPage : public QWidget {
    Q_OBJECT
public:
    TMonthlyChartPage(const char *pageName, const char *chartName, const char *refreshName,
                      const char *kindName, const char *saveName, const QString &saveCaption,
                      QWidget *parent);

    // Moves the window's year list onto the page (it is made with the window).
    void adoptYearList(QComboBox *yearList);
    // The year shown in the year list, or the current year when it shows no number.
    int chosenYear() const;

    QComboBox *yearList = nullptr;
    QPushButton *refreshButton = nullptr;
    QComboBox *chartKind = nullptr;
    QPushButton *saveButton = nullptr;
    QChartView *chartView = nullptr;

protected:
    QWidget *m_toolBar = nullptr;
};

// "商品销售统计": Chart2 with the year list bsSkinComboBox7 and "刷新" bsSkinButton88.
class TSalesChartPage : public TMonthlyChartPage {
    Q_OBJECT
public:
    explicit TSalesChartPage(QWidget *parent = nullptr);

    void bsSkinButton88Click();
    void bsSkinComboBox7Change();
    // Draws the sales of the year on Chart2.
    void ShowSalesChart(int year);
    // "保存商品统计": the chart's picture.
    void bsSkinButton93Click();
};

// "会员充值统计表": Chart3 with the year list bsSkinComboBox10 and "刷新" bsSkinButton89.
class TRechargeChartPage : public TMonthlyChartPage {
    Q_OBJECT
public:
    explicit TRechargeChartPage(QWidget *parent = nullptr);

    void bsSkinButton89Click();
    void bsSkinComboBox10Change();
    // Draws the card recharges of the year on Chart3.
    void ShowRechargeChart(int year);
    // "保存统计": the chart's picture.
    void bsSkinButton94Click();
};
