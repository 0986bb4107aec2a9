#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "修改密码": changes the main SMS account's password at the gateway and remembers it.
class TFmModifyPass : public QDialog {
    Q_OBJECT
public:
    explicit TFmModifyPass(QWidget *parent = nullptr);

    void bsSkinButton1Click();
    void bsSkinButton2Click();

    QLineEdit *edtOldPass = nullptr;
    QLineEdit *edtNewPass = nullptr;
    QLineEdit *edtConfirmPass = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

private:
    bool checkInput();
};
