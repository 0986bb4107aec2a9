#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TFmMain;

// "消费积分设置": the amount that earns one point and the counter's sale options, written to
// the account's config.ini and to system.ini through the main window's writers; each global
// follows at once.
class TxfszJF : public QDialog {
    Q_OBJECT
public:
    explicit TxfszJF(TFmMain &main);

    // Fills the controls from config.ini and the globals.
    void FormCreate();
    // "保存": checks the amount, writes every setting, logs and closes.
    void bsSkinButton1Click();
    void bsSkinCheckRadioBox3Click();
    void bsSkinCheckRadioBox8Click();

    // The amount ("消费 … 元") and the points ("计 … 分", always 1).
    QLineEdit *bsSkinEdit2 = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QCheckBox *bsSkinCheckRadioBox1 = nullptr;
    QCheckBox *bsSkinCheckRadioBox2 = nullptr;
    QCheckBox *bsSkinCheckRadioBox3 = nullptr;
    QCheckBox *bsSkinCheckRadioBox4 = nullptr;
    QCheckBox *bsSkinCheckRadioBox5 = nullptr;
    QCheckBox *bsSkinCheckRadioBox6 = nullptr;
    QCheckBox *bsSkinCheckRadioBox7 = nullptr;
    QCheckBox *bsSkinCheckRadioBox8 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool saveAccountSettings(int amount);
    bool saveSystemSettings();
    void writeLog(const QString &text);

    TFmMain &m_main;
};

// Opens the dialog modally over the main window.
void OpenPointsRuleSettings(QWidget &window);
// Makes "消费积分设置" open the dialog.
void AttachPointsRuleSettings();
