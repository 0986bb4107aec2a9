#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "在线充值": tops the main SMS account up with a prepaid card.
class TFmCharge : public QDialog {
    Q_OBJECT
public:
    explicit TFmCharge(QWidget *parent = nullptr);

    void bsSkinButton1Click();
    void bsSkinButton2Click();

    // The message of a top-up code other than 0.
    static QString RefusalText(int code);

    QLineEdit *edtCardNo = nullptr;
    QLineEdit *edtCardPass = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
};
