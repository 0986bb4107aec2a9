#pragma once

#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TSmsTab;

// Without right 25 the send records are not shown, by any road.
inline const QString SendRecordsRefusal = QStringLiteral("您没有权限查看短信发送记录，请联系管理。");

// Page 1 of the SMS tab: the send logs with their search, totals, details, failed numbers,
// resend and export ("发送记录"), and the chart of the year's sends ("发送统计").
class TSendLogPage : public QWidget {
    Q_OBJECT
public:
    explicit TSendLogPage(TSmsTab &tab, QWidget *parent = nullptr);

    void btnSearchSendLogClick();
    void bsSkinButton34Click();
    void btnViewSendDetailClick();
    void bsSkinButton36Click();
    void bsSkinButton53Click();
    void bsSkinButton106Click();
    void cboSendLogByYearChange();
    void bsSkinComboBox3Change();
    void bsSkinButton29Click();
    // "保存统计": the chart's picture.
    void bsSkinButton108Click();
    // The chart of the year in cboSendLogByYear (this year when it holds no number).
    void ShowSendLogChart();
    // Buttons of another records page that run "刷新内容", "提取失败手机号码" and "重新发送"
    // of this page on the send log, for operators with right 25; a null button is left out.
    void shareCommands(QPushButton *refresh, QPushButton *failedNumbers, QPushButton *resend);
    QChart *chart() const;

    QTabWidget *pcSendStat = nullptr;
    QDateEdit *dateSendLogBegin = nullptr;
    QDateEdit *dateSendLogEnd = nullptr;
    QLineEdit *edtUserName = nullptr;
    QPushButton *btnSearchSendLog = nullptr;
    QTableView *dbGridSendLog = nullptr;
    QLabel *bsSkinStdLabel29 = nullptr;
    QPushButton *btnViewSendDetail = nullptr;
    QPushButton *bsSkinButton34 = nullptr;
    QPushButton *bsSkinButton36 = nullptr;
    QPushButton *bsSkinButton53 = nullptr;
    QPushButton *bsSkinButton106 = nullptr;
    QPushButton *bsSkinButton19 = nullptr;
    QPushButton *bsSkinButton35 = nullptr;

    QComboBox *cboSendLogByYear = nullptr;
    QPushButton *bsSkinButton29 = nullptr;
    QComboBox *bsSkinComboBox3 = nullptr;
    QPushButton *bsSkinButton108 = nullptr;
    QChartView *Chart1 = nullptr;

private:
    QWidget *buildLogSheet();
    QWidget *buildStatisticsSheet();
    // The details window on the current log, all rows or the failed numbers.
    void showDetails(bool failedNumbers);

    TSmsTab &m_tab;
};
