#pragma once

#include <QDate>
#include <QWidget>

#include <utility>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "商品库存变动查询": the stock movements of a period, of one goods item or of all.
class TStockChangePage : public QWidget {
    Q_OBJECT
public:
    explicit TStockChangePage(QWidget *parent = nullptr);

    // The period list sets both dates.
    void bsSkinComboBox15Change();
    // "...": the goods picker; the chosen goods' ID goes into the goods field.
    void btnChooseGoodsClick();
    // "查询".
    void btnSearchClick();

    QTableView *bsSkinDBGrid27 = nullptr;
    QComboBox *bsSkinComboBox15 = nullptr;
    QDateEdit *bsSkinDateEdit18 = nullptr;
    QDateEdit *bsSkinDateEdit17 = nullptr;
    QLineEdit *bsSkinEdit24 = nullptr;
    QPushButton *btnChooseGoods = nullptr;
    QPushButton *btnSearch = nullptr;
    QLabel *lblResult = nullptr;
};

// The first and last day of the period ("今天", "本周" Monday to Sunday, "本月", "今年")
// that holds the day.
std::pair<QDate, QDate> PeriodDays(int period, const QDate &today);

// Adds the page to the statistics tab's page control, making the control if it is missing.
void AttachStockChangePage(QWidget &statisticsPage);
