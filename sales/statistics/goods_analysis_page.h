#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class OptionalDateEdit;
class QLabel;
class QPushButton;
class QTableView;

// "商品销售分析": the goods by quantity sold and by turnover, with their totals.
class TGoodsAnalysisPage : public QWidget {
    Q_OBJECT
public:
    explicit TGoodsAnalysisPage(QWidget *parent = nullptr);

    // The period list: "无" empties and disables the dates, the others set them.
    void bsSkinComboBox11Click();
    // "查询".
    void bsSkinButton90Click();
    // "按销量导出单据", "按销售额导出单据": the lists as workbooks.
    void bsSkinButton109Click();
    void bsSkinButton110Click();

    QComboBox *bsSkinComboBox11 = nullptr;
    OptionalDateEdit *bsSkinDateEdit10 = nullptr;
    OptionalDateEdit *bsSkinDateEdit9 = nullptr;
    QCheckBox *bsSkinCheckRadioBox28 = nullptr;
    QPushButton *bsSkinButton90 = nullptr;
    QLabel *Label76 = nullptr;
    QTableView *bsSkinDBGrid17 = nullptr;
    QTableView *bsSkinDBGrid16 = nullptr;
    // "按销量导出单据", "按销售额导出单据".
    QPushButton *bsSkinButton109 = nullptr;
    QPushButton *bsSkinButton110 = nullptr;
};
