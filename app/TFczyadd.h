#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The operator editor "操作员增加", in add mode or in change mode of one operator. Passwords
// are never shown: the password boxes start empty and, when changing, empty boxes keep the
// stored password.
class TFczyadd : public QDialog {
    Q_OBJECT
public:
    explicit TFczyadd(QWidget *parent = nullptr);

    // Change mode for the operator with that ID, filled from its row ("保存" shown; the name
    // fixed for the protected operator). False when the row is gone.
    bool setChangeMode(qint64 operatorId);
    bool changeMode() const { return m_operatorId != 0; }

    void btnChooseGroupClick();
    void btnAddClick();
    void btnSaveClick();
    void btnRightsAdminClick();
    void btnCancelClick();

    QLineEdit *bsSkinEdit1 = nullptr;
    QLineEdit *bsSkinPasswordEdit1 = nullptr;
    QLineEdit *bsSkinPasswordEdit2 = nullptr;
    QLineEdit *bsSkinEdit2 = nullptr;
    QLineEdit *bsSkinEdit3 = nullptr;
    QLineEdit *bsSkinEdit5 = nullptr;
    QLineEdit *bsSkinEdit4 = nullptr;
    QLabel *lblGroup = nullptr;
    QPushButton *btnChooseGroup = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnRightsAdmin = nullptr;
    QPushButton *btnSave = nullptr;

private:
    // The checks before a save, in the order the user meets them; false after a message.
    bool inputAccepted(bool passwordRequired, qint64 exceptId);
    bool protectedOperator() const;

    qint64 m_operatorId = 0;
};
