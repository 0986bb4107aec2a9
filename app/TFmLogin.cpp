/*
 * A frameless login dialog that checks the SMS account and the chosen operator by handing its
 * boxes to RunLoginSteps and acting on the outcome. RunLoginWindow drives it. FormCreate reads the
 * remembered password and may end the run through the account dialog. Then showEvent fills the
 * operator list from the account's main database, and the timers offer automatic attempts.
 * Attempts from the buttons, Return in the password box, the timers or a held Enter key all go
 * through Action1Execute, which lets one run at a time and ends the window on acceptance or
 * termination.
 */
#include "app/TFmLogin.h"

#include "app/login_seam.h"
#include "app/login_steps.h"
#include "app/operator_accounts.h"
#include "app/TFmMain.h"
#include "app/Tshowpic.h"
#include "app/system_commands/notice_pictures.h"
#include "app/system_commands/system_addresses.h"
#include "core/ini_file.h"
#include "core/private_files.h"
#include "core/provider_state.h"
#include "core/public_config.h"
#include "core/session.h"
#include "data/database_error.h"
#include "data/database_failure.h"
#include "data/database_files.h"
#include "data/string_cipher.h"
#include "data/text_routines.h"
#include "data/timestamp.h"
#include "messaging/Tfdxzhset.h"
#include "platform/vcl/TImgBtn.h"
#include "platform/vcl/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>


namespace {

// Path of the account's main database: its folder under the application path followed by the main
// file's name.
QString accountMainFile(const QString &account)
{
    return database_files::AccountFolder(Session.AppPath, account)
           + database_files::FileName(DatabaseFile::Main);
}

} // namespace

TFmLogin::TFmLogin(TFmMain *mainWindow, QWidget *parent)
    : QDialog(parent ? parent : mainWindow), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("FmLogin"));
    setWindowTitle(QStringLiteral("登录"));
    // No system frame: the title row's own buttons minimise and close, and the mouse handlers
    // below let the window be dragged.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(650, 547);
    setStyleSheet(QStringLiteral(
        "QDialog#FmLogin { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #3a6ea5, stop:0.35 #dbe6f4, stop:1 #eef3fa); }"
        "QLabel#Image1 { color: white; font-size: 26px; font-weight: bold; }"
        "QPushButton#ImgBtn1 { background: #3a6ea5; color: white; border-radius: 4px;"
        " padding: 6px 24px; font-size: 15px; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 16);
    auto *titleRow = new QHBoxLayout;
    Image1 = new QLabel(QString::fromUtf16(ApplicationTitle), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    titleRow->addWidget(Image1);
    titleRow->addStretch();
    Image3 = new QToolButton(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setText(QStringLiteral("_"));
    Image4 = new QToolButton(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setText(QStringLiteral("×"));
    titleRow->addWidget(Image3);
    titleRow->addWidget(Image4);
    layout->addLayout(titleRow);

    d2 = new QFrame(this);
    d2->setObjectName(QStringLiteral("d2"));
    auto *browserLayout = new QVBoxLayout(d2);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    WebBrowser1 = new QTextBrowser(d2);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setFrameShape(QFrame::NoFrame);
    WebBrowser1->setHtml(QStringLiteral("<h3>欢迎使用 QuenlowCRM管理系统</h3>"
                                        "<p>来电弹屏、会员管理、收银与短信，一个程序就够了。</p>"));
    browserLayout->addWidget(WebBrowser1);
    layout->addWidget(d2, 1);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("操作员："), this), 0, 0);
    cboSearchClientType = new QComboBox(this);
    cboSearchClientType->setObjectName(QStringLiteral("cboSearchClientType"));
    cboSearchClientType->setEditable(false);
    grid->addWidget(cboSearchClientType, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    grid->addWidget(Edit2, 1, 1);
    ImgBtn1 = new QPushButton(QStringLiteral("登  录"), this);
    ImgBtn1->setObjectName(QStringLiteral("ImgBtn1"));
    // Not auto-default, so Return does not press it; Return is handled by keyPressEvent and by the
    // password box.
    ImgBtn1->setAutoDefault(false);
    grid->addWidget(ImgBtn1, 0, 2, 2, 1);
    layout->addLayout(grid);

    // The hidden controls below still carry state: btnLogin is disabled while an attempt is busy,
    // chkAlertOnStart selects the IP endpoint, and the two hidden edits hold the remembered
    // account and password.
    btnLogin = new QPushButton(QStringLiteral("登录"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setVisible(false);
    chkAlertOnStart = new QCheckBox(QStringLiteral("IP版登陆"), this);
    chkAlertOnStart->setObjectName(QStringLiteral("chkAlertOnStart"));
    chkAlertOnStart->setVisible(false);
    edtUserName = new QLineEdit(this);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    edtUserName->setVisible(false);
    edtPassWord = new QLineEdit(this);
    edtPassWord->setObjectName(QStringLiteral("edtPassWord"));
    edtPassWord->setVisible(false);

    auto *bottom = new QHBoxLayout;
    lblLoginResponse = new QLabel(this);
    lblLoginResponse->setObjectName(QStringLiteral("lblLoginResponse"));
    Label1 = new QPushButton(QStringLiteral("首次登录须知"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFlat(true);
    Image5 = new QToolButton(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setText(QStringLiteral("账号设置"));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    Image6 = new TImgBtn(this);
    Image6->setObjectName(QStringLiteral("Image6"));
    Image7 = new TImgBtn(this);
    Image7->setObjectName(QStringLiteral("Image7"));
    // Both contact pictures are drawn from their captions at 84 by 26 pixels and open the same
    // messenger page.
    const std::pair<TImgBtn *, const char16_t *> contacts[] = {{Image6, u"在线客服一"},
                                                               {Image7, u"在线客服二"}};
    for (const auto &[picture, caption] : contacts) {
        const NoticePictures pictures =
            MakeNoticePictures(QString::fromUtf16(caption), QSize(84, 26));
        picture->setPictures(pictures.normal, pictures.up, pictures.down);
        picture->setCursor(Qt::PointingHandCursor);
        connect(picture, &TImgBtn::clicked, this, OpenMessengerPage);
    }
    bottom->addWidget(lblLoginResponse, 1);
    bottom->addWidget(Image6);
    bottom->addWidget(Image7);
    bottom->addWidget(Label1);
    bottom->addWidget(Image5);
    bottom->addWidget(lblVersion);
    layout->addLayout(bottom);

    // All three timers tick every 100 ms; tmrAutoLogin and Timer1 stop on their first tick, while
    // Timer2 keeps ticking until it sees Enter held.
    auto makeTimer = [this](const char *name) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(100);
        return timer;
    };
    tmrAutoLogin = makeTimer("tmrAutoLogin");
    Timer1 = makeTimer("Timer1");
    Timer2 = makeTimer("Timer2");
    connect(tmrAutoLogin, &QTimer::timeout, this, &TFmLogin::tmrAutoLoginTimer);
    connect(Timer1, &QTimer::timeout, this, &TFmLogin::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TFmLogin::Timer2Timer);

    connect(ImgBtn1, &QPushButton::clicked, this, &TFmLogin::Action1Execute);
    connect(btnLogin, &QPushButton::clicked, this, &TFmLogin::Action1Execute);
    connect(Edit2, &QLineEdit::returnPressed, this, &TFmLogin::Action1Execute);
    // Minimises whatever window is active, which is this dialog when its own button was just
    // clicked.
    connect(Image3, &QToolButton::clicked, this, [] {
        if (QWidget *window = QApplication::activeWindow())
            window->showMinimized();
    });
    connect(Image4, &QToolButton::clicked, this, &QDialog::reject);
    connect(Label1, &QPushButton::clicked, this, [this] {
        Tshowpic notice(QStringLiteral("首次登录须知"), FirstLoginNoticePicture(), this);
        vcl::ShowModal(&notice);
    });
    // Passes the hidden account box; storing an account in that dialog ends the program instead of
    // logging in.
    connect(Image5, &QToolButton::clicked, this, [this] {
        Tfdxzhset dialog(edtUserName->text(), this);
        vcl::ShowModal(&dialog);
        if (dialog.accountStored()) {
            m_terminateRequested = true;
            reject();
        }
    });
}

TFmLogin::~TFmLogin() = default;

QString TFmLogin::EnsureAccountFolder(const QString &accountName)
{
    // Trimmed first, so " v1 " gives the folder v1; "a1" or an unsafe name returns an empty string
    // without making anything, which FormCreate treats as success.
    const QString name = accountName.trimmed();
    // Only names the login accepts get a folder.
    if (!IsSafeFolderName(name) || !(name.startsWith(u'v') || name.startsWith(u'V')))
        return QString();
    return database_files::MakeAccountFolder(Session.AppPath, name);
}

void TFmLogin::FormCreate()
{
    // Starts above Timer2Timer's threshold of 500.
    m_enterCounter = 600;
    m_failedPasswords = 0;
    GatewayState.FirstSendSaved = false;
    const QString folderError = EnsureAccountFolder(PublicConfig.Username);
    if (!folderError.isEmpty())
        vcl::MessageBox(folderError, vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);

    const IniFile system(Session.AppPath + QStringLiteral("system.ini"));
    const QString stored =
        system.readString(QStringLiteral("system"), QStringLiteral("Password"), QString()).trimmed();
    // An empty entry skips decryption; a stored value that decrypts to nothing also counts as no
    // remembered password.
    m_rememberedPassword = stored.isEmpty() ? QString() : DecryptText(stored, CipherKey());
    if (m_rememberedPassword.isEmpty()) {
        Tfdxzhset dialog(PublicConfig.Username, this);
        vcl::ShowModal(&dialog);
        // Returning here leaves the timers stopped, and RunLoginWindow sees terminateRequested and
        // never shows the window.
        if (dialog.accountStored()) {
            m_terminateRequested = true;
            return;
        }
    }
    lblVersion->setText(GetAppVersionText());
    edtUserName->setText(PublicConfig.Username);
    // The remembered account and password go into the hidden boxes that Action1Execute reads.
    edtPassWord->setText(m_rememberedPassword);
    tmrAutoLogin->start();
    Timer1->start();
    Timer2->start();
}

void TFmLogin::done(int result)
{
    // Nothing starts another attempt once the window has ended.
    tmrAutoLogin->stop();
    Timer1->stop();
    Timer2->stop();
    QDialog::done(result);
}

void TFmLogin::showEvent(QShowEvent *event)
{
    // The operator list is reloaded each time the window is shown, after the base class has
    // handled the event.
    QDialog::showEvent(event);
    try {
        LoadOperators();
    } catch (const DatabaseError &error) {
        // A damaged or unusable account database: say which file and why, and end without
        // touching it.
        vcl::MessageBox(QStringLiteral("账号数据库无法使用，程序将退出。\n") + error.message(),
                        vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        m_terminateRequested = true;
        noteFatalLoginFailure();
        // Queued so the rejection runs from the event loop after showEvent returns, once the modal
        // loop is running.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void TFmLogin::LoadOperators()
{
    // Cleared first, so an unsafe account name or a missing main file leaves an empty list and no
    // message.
    cboSearchClientType->clear();
    const QString account = edtUserName->text().trimmed();
    const QString mainFile = accountMainFile(account);
    if (!IsSafeFolderName(account) || !QFile::exists(mainFile))
        return;
    QString damage;
    {
        // The query lives in its own block so it is destroyed before the connection is closed.
        QSqlQuery query(database_files::ConnectionFor(mainFile));
        const QString sql = QStringLiteral("Select czyname from czyb");
        // A failed exec and a failure while stepping rows both leave lastError valid; the message
        // is then built from that error and the statement.
        if (query.exec(sql)) {
            while (query.next())
                cboSearchClientType->addItem(query.value(0).toString());
        }
        if (query.lastError().isValid())
            damage = DatabaseFailure(QStringLiteral("读取操作员失败"), query.lastError(), sql)
                         .message();
    }
    database_files::CloseConnectionFor(mainFile);
    // Selects the last operator read; with no rows the index is -1 and nothing is selected.
    cboSearchClientType->setCurrentIndex(cboSearchClientType->count() - 1);
    // An empty list would look like an account without operators.
    if (!damage.isEmpty())
        vcl::MessageBox(OperatorTableDamagedText(damage), vcl::CaptionError, vcl::Buttons::Ok,
                        vcl::Icon::Error);
}

void TFmLogin::tmrAutoLoginTimer()
{
    // Stopped on its first tick, so automatic login is tried once; the saved username and password
    // must both be present.
    tmrAutoLogin->stop();
    if (PublicConfig.AutoLogin && !PublicConfig.Password.isEmpty()
        && !PublicConfig.Username.isEmpty())
        Action1Execute();
}

void TFmLogin::Timer1Timer()
{
    Timer1->stop();
    const QString account = edtUserName->text().trimmed();
    // An account that cannot be a folder's name has no config.ini to read.
    if (!IsSafeFolderName(account))
        return;
    const IniFile config(database_files::AccountFolder(Session.AppPath, account)
                         + QStringLiteral("config.ini"));
    if (config.readBool(QStringLiteral("system"), QStringLiteral("AutoLogindx"), false)) {
        // Remembered for every later attempt, since Action1Execute copies it into each input.
        m_startedByTimer1 = true;
        Action1Execute();
    }
}

void TFmLogin::Timer2Timer()
{
    // Keeps ticking every 100 ms until Enter is seen held, then stops itself.
    if (!m_enterHeld)
        return;
    Timer2->stop();
    ++m_enterCounter;
    // After FormCreate the counter goes from 600 to 601 and starts an attempt; once an attempt has
    // reset it to 0, a later held check only reaches 1.
    if (m_enterCounter > 500)
        Action1Execute();
}

void TFmLogin::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter only mark the key as held and are not passed on, so QDialog never treats
    // them as pressing a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_enterHeld = true;
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFmLogin::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat releases are ignored, so a key kept down stays held.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !event->isAutoRepeat())
        m_enterHeld = false;
    QDialog::keyReleaseEvent(event);
}

void TFmLogin::mousePressEvent(QMouseEvent *event)
{
    // Offset of the pointer from the window's top-left corner; mouseMoveEvent keeps it constant
    // while the left button is down.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TFmLogin::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void TFmLogin::showLoginMessage(const LoginMessage &message)
{
    // Each kind goes to one place: boxes and messages are modal, Status and Busy change this
    // window, and Label goes to the main window if there is one.
    switch (message.kind) {
    case LoginMessage::Kind::Box:
        vcl::MessageBox(message.text, message.caption, message.buttons, message.icon);
        break;
    case LoginMessage::Kind::Message:
        vcl::ShowMessage(message.text);
        break;
    case LoginMessage::Kind::Status:
        lblLoginResponse->setText(message.text);
        break;
    case LoginMessage::Kind::Busy:
        // Nothing here re-enables the button; Action1Execute does so on Accepted or Refused.
        btnLogin->setEnabled(false);
        break;
    case LoginMessage::Kind::Label:
        if (m_mainWindow)
            m_mainWindow->ShowLabel(message.label, message.text);
        break;
    }
}

void TFmLogin::Action1Execute()
{
    // One attempt at a time: a timer may tick while a message box of an attempt is open.
    if (m_terminateRequested || m_attemptRunning)
        return;
    // Set before RunLoginSteps, whose message boxes let timers and clicks run again; cleared at
    // the very end whatever the result.
    m_attemptRunning = true;
    m_enterCounter = 0;
    const QString account = edtUserName->text().trimmed();
    // The trimmed account is written back so later reads of the box, such as Timer1Timer's, see
    // the same name.
    edtUserName->setText(account);
    LoginInput input;
    input.account = account;
    input.password = edtPassWord->text().trimmed();
    input.operatorName = cboSearchClientType->currentText();
    input.operatorPassword = Edit2->text();
    input.useIpEndpoint = chkAlertOnStart->isChecked();
    input.startedByTimer1 = m_startedByTimer1;
    // The count of refused operator passwords so far goes with each attempt.
    input.failedPasswords = m_failedPasswords;
    const LoginOutcome outcome =
        RunLoginSteps(input, [this](const LoginMessage &message) { showLoginMessage(message); });
    m_enterCounter = 0;
    // The outcome may flip the IP-endpoint box so the next attempt uses the other endpoint.
    if (outcome.toggleIpEndpoint)
        chkAlertOnStart->setChecked(!chkAlertOnStart->isChecked());
    if (outcome.operatorRefused)
        ++m_failedPasswords;
    switch (outcome.result) {
    case LoginOutcome::Result::Accepted:
        // Accepted ends the modal loop; the button is re-enabled afterwards regardless.
        accept();
        btnLogin->setEnabled(true);
        break;
    case LoginOutcome::Result::Refused:
        btnLogin->setEnabled(true);
        break;
    // Stopped leaves the button as RunLoginSteps left it, disabled if a Busy message came.
    case LoginOutcome::Result::Stopped:
        break;
    case LoginOutcome::Result::Terminate:
        m_terminateRequested = true;
        reject();
        break;
    }
    m_attemptRunning = false;
}

bool RunLoginWindow(TFmMain *mainWindow)
{
    TFmLogin login(mainWindow);
    login.FormCreate();
    // FormCreate may already have ended the run through the account dialog; then the window is
    // never shown.
    if (login.terminateRequested())
        return false;
    const int result = vcl::ShowModal(&login);
    // An accepted result still counts as failure if termination was requested along the way.
    return result == QDialog::Accepted && !login.terminateRequested();
}
