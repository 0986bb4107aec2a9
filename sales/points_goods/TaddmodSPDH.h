#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

// "增加商品兑换": one entry of the points-goods list, taken from stock (number and name
// locked, the goods' ID kept) or made by hand. OK means the fields hold a valid entry; the
// opener writes it.
class TaddmodSPDH : public QDialog {
    Q_OBJECT
public:
    explicit TaddmodSPDH(QWidget *parent = nullptr);

    // Puts the goods into the fields and locks number and name.
    void takeGoods(const QString &number, const QString &name, const QString &goodsId);
    // True when the entry is taken from stock.
    bool fromStock() const;

    void bsSkinSpeedButton1Click();
    void btnHelpClick();
    void btnSaveClick();

    bool ModifyMode = false;

    QLineEdit *SPID = nullptr;
    QLineEdit *spmc = nullptr;
    QLineEdit *sl = nullptr;
    QLineEdit *jf = nullptr;
    QLineEdit *ID = nullptr;
    QToolButton *bsSkinSpeedButton1 = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
