#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The member-area password prompt "请输入会员管理密码": it closes with Accepted only once the
// typed password verifies against the stored member-area password, and asks again after
// each wrong one.
class TFhyglmm : public QDialog {
    Q_OBJECT
public:
    explicit TFhyglmm(QWidget *parent = nullptr);

    void btnOkClick();

    QLabel *lblPrompt = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLabel *lblNote = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};
