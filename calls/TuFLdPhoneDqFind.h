#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// "手机号码归属地查询": the region of a mobile number (by its first seven digits) or of an
// area code, from the number regions (quyADOQuery).
class TuFLdPhoneDqFind : public QDialog {
    Q_OBJECT
public:
    explicit TuFLdPhoneDqFind(QWidget *parent = nullptr);

    void Edit1MouseDown();
    void Edit1Change();
    void bsSkinButton1Click();

    QLabel *Label8 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label7 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool showsHint() const;
    // Digits, backspace and Enter pass; other keys are dropped.
    static bool Edit1KeyPress(int key, const QString &text);
};
