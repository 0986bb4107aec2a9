#pragma once

#include "data/dataset.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class TdmSMS;

// "商品库存查看": goods by a stock range, and goods outside their minimum or maximum stock.
class TFspkccx : public QDialog {
    Q_OBJECT
public:
    explicit TFspkccx(TdmSMS &module, QWidget *parent = nullptr);

    // Range page: "查询" (also run once at creation), "导出".
    void btnRangeSearchClick();
    void btnRangeExportClick();
    // Alarm page: a choice clicked, "导出".
    void alarmChoiceClick();
    void btnAlarmExportClick();

    QTabWidget *pages = nullptr;
    QSpinBox *edtLower = nullptr;
    QSpinBox *edtUpper = nullptr;
    QPushButton *btnRangeSearch = nullptr;
    QTableView *gridRange = nullptr;
    QLabel *lblRangeCount = nullptr;
    QPushButton *btnRangeExport = nullptr;
    QPushButton *btnRangeClose = nullptr;

    QRadioButton *rbBelowMinimum = nullptr;
    QRadioButton *rbAboveMaximum = nullptr;
    QTableView *gridAlarm = nullptr;
    QLabel *lblAlarmCount = nullptr;
    QPushButton *btnAlarmExport = nullptr;
    QPushButton *btnAlarmClose = nullptr;

private:
    QWidget *buildRangePage();
    QWidget *buildAlarmPage();
    void exportList(QTableView *grid, const QString &title, const QString &logLine);

    TdmSMS &m_module;
    TDataset m_rangeGoods;
    TDataset m_alarmGoods;
};

// The goods tab's "商品库存查看": the stock view, modal over the window.
void OpenStockView(QWidget &window);
