#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "挂机短信设置": the two hang-up switches, with their templates shown as stored.
class TFmgjdxset : public QDialog {
    Q_OBJECT
public:
    explicit TFmgjdxset(QWidget *parent = nullptr);

    // Loads the row of `other`; false (the error told) when it cannot be read.
    bool FormCreate();
    void bsSkinButton1Click();
    void bsSkinButton2Click();
    void FormKeyDown(QKeyEvent *event);

    QCheckBox *bsSkinCheckRadioBox6 = nullptr;
    QPlainTextEdit *bsSkinDBMemo1 = nullptr;
    QLabel *bsSkinStdLabel1 = nullptr;
    QCheckBox *bsSkinCheckRadioBox1 = nullptr;
    QPlainTextEdit *bsSkinDBMemo2 = nullptr;
    QLabel *lblAlert = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Opens the dialog modally with the trigger account's signature; the caller has checked the
// operator's right.
void RunHangupSmsSettings(QWidget *owner);
