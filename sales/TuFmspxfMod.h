#pragma once

#include "sales/line_value_edits.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDataset;

// "修改单价": price, discount, quantity and amount of a line already in the list. OK means the
// opener may write the four boxes back.
class TuFmspxfMod : public QDialog {
    Q_OBJECT
public:
    explicit TuFmspxfMod(QWidget *parent = nullptr);

    // "确认": the boxes must hold numbers and a whole quantity above 0; in a sale the goods'
    // stock must cover the new quantity.
    void bsSkinButton1Click();

    bool PurchaseMode = false;
    // The goods of the line (its spid).
    QString GoodsId;

    QLabel *spmc = nullptr;
    QLineEdit *sl = nullptr;
    QLineEdit *zk = nullptr;
    QLineEdit *dj = nullptr;
    QLineEdit *hj = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
};

// Opens the changer on the list's line at that row (tempxf, or temppljh in purchase mode) and
// on OK writes quantity, discount, price and amount back and reopens the list. Nothing
// happens for a line without a name.
void ChangeGoodsLine(QWidget *parent, TDataset &list, int row, bool purchaseMode);
