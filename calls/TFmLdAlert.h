#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;

// The call window ("来电"): number, region, status, start time and duration of the call that
// the device events follow, the caller's member, the operator's remark and the hang-up SMS.
// It is opened modally while the events of its call go on arriving.
class TFmLdAlert final : public QDialog {
    Q_OBJECT
public:
    explicit TFmLdAlert(QWidget *owner = nullptr);
    ~TFmLdAlert() override;

    void FormCreate();
    // Runs once, when the window first shows.
    void FormShow();
    // The close rules: true when the window may close; saves the remark and hands the
    // hang-up SMS over on the way.
    bool FormClose();
    // Shows the call's connected seconds.
    void Timer1Timer();
    // The caption: whether the call's row is written yet.
    void Timer2Timer();
    // One second of a simulated call's answer countdown.
    void Timer3Timer();
    void bsSkinButton2Click();
    void bsSkinButton7Click();
    void bsSkinButton13Click();
    void bsSkinButton1Click();

    // The call's row was written: its id and the status the event gives.
    void ShowCallRecord(const QString &id, const QString &status);
    // Looks the caller's member up by the shown number and shows it, with the number's calls.
    void LookupCaller();

    QTabWidget *bsSkinPageControl1 = nullptr;
    QLabel *ldphone = nullptr;
    QLabel *ld_dq = nullptr;
    QLabel *ldzt = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *time_len_labl = nullptr;
    QLabel *khname = nullptr;
    QLabel *khgroup = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QLineEdit *bsSkinEdit2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPlainTextEdit *Memo3 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    // "增加会员" or "修改会员".
    QPushButton *bsSkinButton7 = nullptr;
    // "模拟接听电话": a simulated call only.
    QPushButton *bsSkinButton2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTableView *bsSkinDBGrid14 = nullptr;
    // "关闭并保存" and "强制关闭".
    QPushButton *bsSkinButton13 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;

    int CallSeconds = 0;
    // Id of the call's ldxx row; empty until the row is written, "-1" for a simulated call
    // that ended.
    QString CallRecordId;
    // Closed by "强制关闭": the call is not logged.
    bool ForceClose = false;
    int AnswerCountdown = 0;
    // The call came in (set by the opener); an outgoing call otherwise.
    bool IncomingCall = true;
    // The caller's member found last; 0 for none.
    int CallerMemberId = 0;
    // The hang-up SMS prepared at the close, whether or not it was handed over.
    QString PreparedSmsPhone;
    QString PreparedSmsText;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildNotePage();
    QWidget *buildHistoryPage();
    bool simulatedCall() const;
    void saveRemark();
    void sendHangupSms();

    bool m_shown = false;
};

// The open call window; when a newer window closes it names the one under it again.
inline QPointer<TFmLdAlert> FmLdAlert;
