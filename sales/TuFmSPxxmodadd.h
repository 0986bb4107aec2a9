#pragma once

#include "sales/line_value_edits.h"

#include <QDialog>
#include <QSqlRecord>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "增加商品信息": price, discount, quantity, amount and remark of one goods before it becomes a
// line of the sale (or, with PurchaseMode, of the batch purchase).
class TuFmSPxxmodadd : public QDialog {
    Q_OBJECT
public:
    explicit TuFmSPxxmodadd(QWidget *parent = nullptr);

    // The goods the line is for (its spxx row); fills the labels.
    void setGoods(const QSqlRecord &goods);

    // "确认（回车）": writes or merges the line and closes; a refusal keeps the editor open.
    void bsSkinButton1Click();

    bool PurchaseMode = false;

    QLabel *spmc = nullptr;
    QLabel *kuc = nullptr;
    QLabel *zdzk = nullptr;
    QLabel *splx = nullptr;
    QLabel *sj = nullptr;
    QLineEdit *edtPrice = nullptr;
    QLineEdit *edtDiscount = nullptr;
    QLineEdit *edtQuantity = nullptr;
    QLineEdit *edtAmount = nullptr;
    QPlainTextEdit *memRemark = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

private:
    LineValueEdits edits() const;

    QSqlRecord m_goods;
};
