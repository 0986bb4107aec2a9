#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "直接增加积分": the points of the desk member to add (negative: to take off), a remark and
// the date. The opener fills the member panel and the date, and checks the number itself.
class TuFmuCustomAddJf : public QDialog {
    Q_OBJECT
public:
    explicit TuFmuCustomAddJf(QWidget *parent = nullptr);

    QLabel *khmc = nullptr;
    QLabel *labPhone = nullptr;
    QLabel *hyjf = nullptr;
    QLabel *hyje = nullptr;
    QLabel *labgsmc = nullptr;
    QDateEdit *bsSkinDateEdit2 = nullptr;
    // The points; "0" at first.
    QLineEdit *bsSkinEdit1 = nullptr;
    // The remark.
    QLineEdit *bsSkinEdit2 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
};
