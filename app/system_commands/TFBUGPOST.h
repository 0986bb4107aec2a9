#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The feedback form "客户问题反馈": the account and a message, posted to the provider's
// feedback page. The form closes only when the page answers exactly "成功".
class TFBUGPOST : public QDialog {
    Q_OBJECT
public:
    explicit TFBUGPOST(QWidget *parent = nullptr);

    void FormCreate();
    void btnSubmitClick();

    QLineEdit *bsSkinEdit6 = nullptr;
    QPlainTextEdit *bsSkinMemo1 = nullptr;
    QPushButton *btnSubmit = nullptr;
    QPushButton *btnCancel = nullptr;
};
