#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TdmSMS;

// "计次卡消费": takes uses from the desk member's count card.
class TuFmhyjc : public QDialog {
    Q_OBJECT
public:
    explicit TuFmhyjc(TdmSMS &module, QWidget *parent = nullptr);
    ~TuFmhyjc() override;

    // The member's values from the desk.
    void FillFromDesk();
    // "确认": the checks, the password, then the use.
    void bsSkinButton1Click();

    QGroupBox *bsSkinGroupBox1 = nullptr;
    QLabel *khmc = nullptr;
    QLabel *knye = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *hyjf = nullptr;
    QLabel *labgsmc = nullptr;
    QLabel *labPhone = nullptr;
    QLineEdit *edtUses = nullptr;
    QPlainTextEdit *memRemark = nullptr;
    QCheckBox *chkPrint = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refuse(const QString &text);

    TdmSMS &m_module;
};

// The window while it lives.
inline TuFmhyjc *uFmhyjc = nullptr;
