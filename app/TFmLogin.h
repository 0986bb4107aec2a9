#pragma once

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTimer;
class QToolButton;
class QFrame;
class TFmMain;
class TImgBtn;
struct LoginMessage;

// "登录": makes the account folder, checks the SMS account with the provider, the operator
// against the operator table, loads the rights, the account's settings and databases and
// the signatures. Ends with Accepted only when all of that succeeded.
class TFmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFmLogin(TFmMain *mainWindow = nullptr, QWidget *parent = nullptr);
    ~TFmLogin() override;

    // True when the program must end without logging in (the account dialog stored an
    // account, or three wrong operator passwords were followed by a fourth attempt).
    bool terminateRequested() const { return m_terminateRequested; }

    // Makes the account folder from the templates when it is missing. What failed, empty when
    // all went well; nothing is made for a name that cannot be a folder's name.
    static QString EnsureAccountFolder(const QString &accountName);
    // The steps of the window's creation: the remembered account and password, the account
    // dialog when no password is remembered, the timers. Run right after construction.
    void FormCreate();
    void LoadOperators();
    void Action1Execute();

    QLabel *Image1 = nullptr;
    QComboBox *cboSearchClientType = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *ImgBtn1 = nullptr;
    QPushButton *btnLogin = nullptr;
    QCheckBox *chkAlertOnStart = nullptr;
    QLabel *lblLoginResponse = nullptr;
    QLabel *lblVersion = nullptr;
    QPushButton *Label1 = nullptr;
    QToolButton *Image5 = nullptr;
    QToolButton *Image3 = nullptr;
    QToolButton *Image4 = nullptr;
    // The provider's messenger contact page, twice.
    TImgBtn *Image6 = nullptr;
    TImgBtn *Image7 = nullptr;
    QFrame *d2 = nullptr;
    QTextBrowser *WebBrowser1 = nullptr;
    QLineEdit *edtUserName = nullptr;
    QLineEdit *edtPassWord = nullptr;
    QTimer *tmrAutoLogin = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void tmrAutoLoginTimer();
    void Timer1Timer();
    void Timer2Timer();
    void showLoginMessage(const LoginMessage &message);

    TFmMain *m_mainWindow = nullptr;
    int m_enterCounter = 600;
    int m_failedPasswords = 0;
    bool m_enterHeld = false;
    bool m_startedByTimer1 = false;
    bool m_terminateRequested = false;
    bool m_attemptRunning = false;
    QString m_rememberedPassword;
    QPoint m_dragOffset;
};

// The login procedure of the main window: shows the login modally; true when it ended with OK.
bool RunLoginWindow(TFmMain *mainWindow);
