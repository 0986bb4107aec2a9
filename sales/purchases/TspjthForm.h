#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "商品退货": one goods sent back to its supplier. A scan finds the goods; "保存" books the
// return document, lowers the stock and writes the movement in one transaction.
class TspjthForm : public QDialog {
    Q_OBJECT
public:
    explicit TspjthForm(QWidget *parent = nullptr);

    // Enter in the scan field or "查询".
    void bsSkinButton1Click();
    // "保存".
    void bsSkinButton2Click();

    QLineEdit *bsSkinEdit6 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    // The goods' values.
    QLabel *txm = nullptr;
    QLabel *spbh = nullptr;
    QLabel *spmc = nullptr;
    QLabel *spkc = nullptr;
    QLabel *spsj = nullptr;
    QLabel *spjj = nullptr;
    // The goods' ID, never shown.
    QLabel *lid = nullptr;
    QLabel *quantityCaption = nullptr;
    QLineEdit *bsSkinEdit10 = nullptr;
    QRadioButton *bsSkinCheckRadioBox1 = nullptr;
    QLineEdit *bsSkinEdit2 = nullptr;
    QLineEdit *bsSkinEdit3 = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
    QPushButton *bsSkinButton3 = nullptr;

private:
    void showGoods();
};

// The goods tab's "商品退货给供应商" and the goods grid's "商品进退货": right 21, then the window.
void bsSkinButton11Click(QWidget *owner = nullptr);
