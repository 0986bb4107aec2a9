#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "会员短信触发设置": the four member switches, with their templates shown as stored.
class TfmSetxfdx : public QDialog {
    Q_OBJECT
public:
    explicit TfmSetxfdx(QWidget *parent = nullptr);

    // Loads the row of `other`; false (the error told) when it cannot be read.
    bool FormCreate();
    void bsSkinButton3Click();
    void bsSkinButton1Click();
    void FormKeyDown(QKeyEvent *event);

    QCheckBox *xfbsSkinCheck = nullptr;
    QCheckBox *jfbsSkinCheck = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QCheckBox *kkbsSkinCheck = nullptr;
    QCheckBox *czbsSkinCheck = nullptr;
    QPlainTextEdit *Memo3 = nullptr;
    QPlainTextEdit *Memo4 = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QPushButton *bsSkinButton3 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Opens the dialog modally with the trigger account's signature; the caller has checked the
// operator's right.
void RunMemberSmsSettings(QWidget *owner);
