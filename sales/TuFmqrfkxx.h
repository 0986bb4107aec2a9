#pragma once

#include "sales/payment_rules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "收费窗口": how the current sale is paid. The opener sets the amount due (Label5) and Edit1
// to "0" before showing it; on OK (1) it reads Label5, Edit1, Edit2, Label6 and the radio
// buttons. A refusal keeps the window open.
class TuFmqrfkxx : public QDialog {
    Q_OBJECT
public:
    explicit TuFmqrfkxx(QWidget *parent = nullptr);

    // Focus, and the first kind: stored value for a stored-value card, else cash.
    void FormShow();
    // A radio button chosen.
    void chooseKind(PaymentKind kind);
    // "确认": the checks in order, then the member's password when there is one.
    void bsSkinButton5Click();

    // The kind whose radio button is ticked.
    PaymentKind kind() const;

    QLabel *Label5 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label9 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label4 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QRadioButton *RadioButton4 = nullptr;
    QRadioButton *RadioButton5 = nullptr;
    QPushButton *bsSkinButton5 = nullptr;
    QPushButton *bsSkinButton6 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Label6 := paid − due whenever both read as numbers.
    void showChange();
    void setCardEdit(const QString &text, bool enabled);
    void setCashEdit(const QString &text, bool enabled);

    bool m_formShown = false;
};
