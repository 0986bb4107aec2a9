#pragma once

#include <QWidget>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
struct ListOrder;

// "会员充值记录": the card-ledger rows of a period with the recharge summary.
class TLedgerPage : public QWidget {
    Q_OBJECT
public:
    explicit TLedgerPage(QWidget *parent = nullptr);

    void bsSkinComboBox6Click();
    void bsSkinButton87Click();
    // "查询".
    void bsSkinButton86Click();
    void bsSkinDBGrid11DblClick();
    // The rows of the filter boxes with their summary, ordered by `order` first (newest
    // first without one).
    void showLedger(const std::optional<ListOrder> &order);
    // A click on a title: the rows again, ordered by that column, down and up in turn.
    void bsSkinDBGrid11TitleClick(int column);
    // "导出当前单据": the ledger grid as a workbook.
    void bsSkinButton92Click();

    QComboBox *bsSkinComboBox6 = nullptr;
    QDateEdit *bsSkinDateEdit8 = nullptr;
    QDateEdit *bsSkinDateEdit7 = nullptr;
    QLineEdit *bsSkinEdit8 = nullptr;
    QPushButton *bsSkinButton87 = nullptr;
    QLineEdit *bsSkinEdit3 = nullptr;
    QLabel *Label35 = nullptr;
    QPushButton *bsSkinButton86 = nullptr;
    QLabel *Label31 = nullptr;
    // "导出当前单据".
    QPushButton *bsSkinButton92 = nullptr;
    QTableView *bsSkinDBGrid11 = nullptr;
};
