#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "确认密码": asks for the member's password. The opener fills the card number (Label6) and
// the name (Label9) and checks the typed text itself; "确认" gives 1, "取消" 2.
class Tqrmm : public QDialog {
    Q_OBJECT
public:
    explicit Tqrmm(QWidget *parent = nullptr);
    ~Tqrmm() override;

    QLabel *Label6 = nullptr;
    QLabel *Label9 = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
};

// The prompt while it lives.
inline Tqrmm *qrmm = nullptr;

// The desk member's password asked through the prompt and verified against the stored hash;
// a wrong one says "会员密码错误,不能消费！". False on a wrong password or cancel.
bool DeskMemberPasswordConfirmed(QWidget *parent);
