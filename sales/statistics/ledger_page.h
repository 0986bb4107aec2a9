#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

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
