#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

// "账号注册设置": stores the SMS account and its password once the gateway accepts them;
// the program then ends and the next start logs in with them.
class Tfdxzhset : public QDialog {
    Q_OBJECT
public:
    // `accountName`: the account name that the login window holds.
    explicit Tfdxzhset(const QString &accountName, QWidget *parent = nullptr);

    // True after a successful "设置账号": the program must end now.
    bool accountStored() const { return m_accountStored; }

    void bsSkinButton1Click();
    void bsSkinButton2Click();

    QLineEdit *bsSkinEdit1 = nullptr;
    QLineEdit *edtOldPass = nullptr;
    QLineEdit *edtConfirmPass = nullptr;
    // The account's triggered-SMS account and command-service login (its config.ini). Password
    // boxes start empty; left empty they keep the stored password.
    QGroupBox *groupTriggerAccount = nullptr;
    QLineEdit *edtTriggerAccount = nullptr;
    QLineEdit *edtTriggerPassword = nullptr;
    QGroupBox *groupApiLogin = nullptr;
    QLineEdit *edtApiLoginName = nullptr;
    QLineEdit *edtApiPassword = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

private:
    // Stores the two groups in the account's config.ini; false (with the reason shown) when it
    // cannot be written.
    bool storeAccountCredentials(const QString &account);

    bool m_accountStored = false;
};
