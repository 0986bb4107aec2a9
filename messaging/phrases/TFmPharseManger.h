#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TdmSMS;

// "常用短语管理": edits one phrase, a new one (id 0) or the phrase `id`, in the category whose
// path the hidden edit holds.
class TFmPharseManger : public QDialog {
    Q_OBJECT
public:
    TFmPharseManger(TdmSMS &module, qint64 id, QWidget *parent = nullptr);

    void bsSkinButton1Click();
    void bsSkinButton2Click();

    qint64 id() const { return m_id; }

    QPlainTextEdit *bsSkinDBMemo1 = nullptr;
    QLineEdit *bsSkinDBEdit1 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

private:
    TdmSMS &m_module;
    qint64 m_id = 0;
};
