#include "app/TFmLogin.h"
#include "core/private_files.h"

#include "app/TFmMain.h"
#include "core/account_state.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "app/operator_accounts.h"
#include "core/public_config.h"
#include "core/sms_config.h"
#include "app/system_options.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/database_files.h"
#include "core/ini_file.h"
#include "data/string_cipher.h"
#include "data/text_routines.h"
#include "data/timestamp.h"
#include "messaging/Api.h"
#include "messaging/TWsReqObject.h"
#include "messaging/Tfdxzhset.h"
#include "messaging/account_credentials.h"
#include "messaging/api_commands.h"
#include "messaging/provider_settings.h"
#include "messaging/qlbkeyserver.h"
#include "messaging/user_info.h"
#include "platform/updater/update_check.h"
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
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

// Thrown to end an attempt with the window still open.
struct AttemptStopped {};

QString accountMainFile(const QString &account)
{
    return database_files::AccountFolder(Session.AppPath, account)
           + database_files::FileName(DatabaseFile::Main);
}

QString balanceFailureText(qint64 code)
{
    switch (code) {
    case -1:
        return QStringLiteral("登录失败。[帐号未注册。]");
    case -2:
        return QStringLiteral("登录失败。[未知错误。]");
    case -3:
        return QStringLiteral("登录失败。[短信账号密码错误，请点注册。]");
    case -4:
        return QStringLiteral("登录失败。[网络错误。]");
    case -5:
        return QStringLiteral("网信登陆失败，请联系我们");
    default:
        return QString();
    }
}

qint64 truncated(double value)
{
    return static_cast<qint64>(std::trunc(value));
}

} // namespace

TFmLogin::TFmLogin(TFmMain *mainWindow, QWidget *parent)
    : QDialog(parent ? parent : mainWindow), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("FmLogin"));
    setWindowTitle(QStringLiteral("登录"));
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
    ImgBtn1->setAutoDefault(false);
    grid->addWidget(ImgBtn1, 0, 2, 2, 1);
    layout->addLayout(grid);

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
    bottom->addWidget(lblLoginResponse, 1);
    bottom->addWidget(Label1);
    bottom->addWidget(Image5);
    bottom->addWidget(lblVersion);
    layout->addLayout(bottom);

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
    connect(Image3, &QToolButton::clicked, this, [] {
        if (QWidget *window = QApplication::activeWindow())
            window->showMinimized();
    });
    connect(Image4, &QToolButton::clicked, this, &QDialog::reject);
    connect(Label1, &QPushButton::clicked, this, [] {
        vcl::MessageBox(QStringLiteral("首次登录请先在“账号设置”中填写短信账号和密码，"
                                       "保存后重新打开软件，再选择操作员登录。"),
                        QStringLiteral("首次登录须知"));
    });
    connect(Image5, &QToolButton::clicked, this, [this] {
        Tfdxzhset dialog(edtUserName->text(), this);
        vcl::ShowModal(&dialog);
        if (dialog.accountStored()) {
            m_terminateRequested = true;
            reject();
        }
    });

    FormCreate();
}

TFmLogin::~TFmLogin() = default;

bool TFmLogin::EnsureAccountFolder(const QString &accountName)
{
    const QString name = accountName.trimmed();
    // Only names the login accepts get a folder.
    if (!IsSafeFolderName(name) || !(name.startsWith(u'v') || name.startsWith(u'V')))
        return false;
    const QString folder = database_files::AccountFolder(Session.AppPath, name);
    if (QDir(folder).exists())
        return true;
    if (!MakePrivateFolder(folder))
        return false;
    for (const QString &file : {QStringLiteral("msglib.dll"), QStringLiteral("FeastDay.dll"),
                                QStringLiteral("netlkt.dll"), QStringLiteral("config.ini"),
                                QStringLiteral("netlktwx.dll")})
        database_files::CopyTemplateFile(file, Session.AppPath, folder);
    return true;
}

void TFmLogin::FormCreate()
{
    m_enterCounter = 600;
    m_failedPasswords = 0;
    GatewayState.FirstSendSaved = false;
    EnsureAccountFolder(PublicConfig.Username);

    const IniFile system(Session.AppPath + QStringLiteral("system.ini"));
    const QString stored =
        system.readString(QStringLiteral("system"), QStringLiteral("Password"), QString()).trimmed();
    m_rememberedPassword = stored.isEmpty() ? QString() : DecryptText(stored, CipherKey());
    if (m_rememberedPassword.isEmpty()) {
        Tfdxzhset dialog(PublicConfig.Username, this);
        vcl::ShowModal(&dialog);
        if (dialog.accountStored()) {
            m_terminateRequested = true;
            return;
        }
    }
    lblVersion->setText(GetAppVersionText());
    edtUserName->setText(PublicConfig.Username);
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
    QDialog::showEvent(event);
    LoadOperators();
}

void TFmLogin::LoadOperators()
{
    cboSearchClientType->clear();
    const QString account = edtUserName->text().trimmed();
    const QString mainFile = accountMainFile(account);
    if (!IsSafeFolderName(account) || !QFile::exists(mainFile))
        return;
    {
        QSqlQuery query(database_files::ConnectionFor(mainFile));
        if (query.exec(QStringLiteral("Select czyname from czyb"))) {
            while (query.next())
                cboSearchClientType->addItem(query.value(0).toString());
        }
    }
    database_files::CloseConnectionFor(mainFile);
    cboSearchClientType->setCurrentIndex(cboSearchClientType->count() - 1);
}

void TFmLogin::tmrAutoLoginTimer()
{
    tmrAutoLogin->stop();
    if (PublicConfig.AutoLogin && !PublicConfig.Password.isEmpty()
        && !PublicConfig.Username.isEmpty())
        Action1Execute();
}

void TFmLogin::Timer1Timer()
{
    Timer1->stop();
    const QString account = edtUserName->text().trimmed();
    if (!IsSafeFolderName(account))
        return;
    const IniFile config(database_files::AccountFolder(Session.AppPath, account)
                         + QStringLiteral("config.ini"));
    if (config.readBool(QStringLiteral("system"), QStringLiteral("AutoLogindx"), false)) {
        m_startedByTimer1 = true;
        Action1Execute();
    }
}

void TFmLogin::Timer2Timer()
{
    if (!m_enterHeld)
        return;
    Timer2->stop();
    ++m_enterCounter;
    if (m_enterCounter > 500)
        Action1Execute();
}

void TFmLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_enterHeld = true;
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFmLogin::keyReleaseEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !event->isAutoRepeat())
        m_enterHeld = false;
    QDialog::keyReleaseEvent(event);
}

void TFmLogin::mousePressEvent(QMouseEvent *event)
{
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TFmLogin::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void TFmLogin::step(const QString &label)
{
    if (Session.DebugSteps)
        vcl::MessageBox(label, QString(), vcl::Buttons::Ok, vcl::Icon::None);
}

void TFmLogin::stopAttempt(const QString &status)
{
    if (!status.isNull())
        lblLoginResponse->setText(status);
    throw AttemptStopped{};
}

void TFmLogin::Action1Execute()
{
    // One attempt at a time: a timer may tick while an attempt lets events run.
    if (m_terminateRequested || m_attemptRunning)
        return;
    m_attemptRunning = true;
    bool reenable = true;
    bool succeeded = false;
    try {
        succeeded = loginSteps();
    } catch (const AttemptStopped &) {
        reenable = false;
    } catch (const std::exception &) {
        // The attempt ends; the window stays for another.
    }
    if (!succeeded && m_databasesOpened && dmSMS) {
        // Nothing half-made: a failed attempt leaves no connection open.
        dmSMS->CloseDatabases();
        m_databasesOpened = false;
    }
    if (reenable)
        btnLogin->setEnabled(true);
    m_attemptRunning = false;
}

bool TFmLogin::loginSteps()
{
    ProviderSettings.UseIpEndpoint = chkAlertOnStart->isChecked();
    m_enterCounter = 0;
    const QString account = edtUserName->text().trimmed();
    Session.SmsAccount = account;
    edtUserName->setText(account);
    if (!account.startsWith(u'v') && !account.startsWith(u'V')) {
        vcl::MessageBox(QStringLiteral("无此账号，请重试！"), vcl::CaptionError, vcl::Buttons::Ok,
                        vcl::Icon::Information);
        return false;
    }
    // The account name becomes a folder's name.
    if (!IsSafeFolderName(account)) {
        vcl::MessageBox(QStringLiteral("账号名称不能包含“/”、“\\”、“..”或控制字符，请重试！"),
                        vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Information);
        return false;
    }
    QCoreApplication::processEvents();
    const QString password = edtPassWord->text().trimmed();
    if (password.isEmpty()) {
        vcl::MessageBox(QStringLiteral("用户名或者密码为空。"), vcl::CaptionError,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return false;
    }

    step(QStringLiteral("1"));
    lblLoginResponse->setText(QStringLiteral("正在登录……"));
    btnLogin->setEnabled(false);
    step(QStringLiteral("2"));
    const qint64 balance = truncated(WsReqObject->QueryBalance(account, password, false));
    Session.LoginOperatorName = cboSearchClientType->currentText();
    Session.LoginOperatorPassword = Edit2->text();
    m_enterCounter = 0;
    step(QStringLiteral("3"));
    step(QString::number(balance));
    if (balance < 0) {
        chkAlertOnStart->setChecked(!chkAlertOnStart->isChecked());
        step(QStringLiteral("4-错误"));
        const QString text = balanceFailureText(balance);
        if (!text.isEmpty())
            lblLoginResponse->setText(text);
        return false;
    }
    lblLoginResponse->setText(QStringLiteral("登录。"));
    Account.SmsBalance = balance;
    Session.SmsPassword = password;
    EnsureAccountFolder(account);

    const QString configFile =
        database_files::AccountFolder(Session.AppPath, account) + QStringLiteral("config.ini");
    const AccountCredentials credentials = LoadAccountCredentials(configFile);
    GatewayState.TriggerAccount = credentials.TriggerAccount;
    GatewayState.TriggerPassword = credentials.TriggerPassword;
    GatewayState.ApiLoginName = credentials.ApiLoginName;
    GatewayState.ApiPassword = credentials.ApiPassword;
    const qint64 trigger = truncated(WsReqObject->QueryBalance(
        GatewayState.TriggerAccount, GatewayState.TriggerPassword, false));
    if (trigger < 0)
        stopAttempt(QStringLiteral("触发短信账号查询余额失败，请检查触发短信账号设置。"));
    if (m_mainWindow)
        m_mainWindow->ShowLabel(MainWindowLabel::TriggerSmsBalance, QString::number(trigger));
    Account.TriggerSmsBalance = trigger;
    step(QStringLiteral("3-3"));

    if (m_failedPasswords > 2) {
        vcl::MessageBox(QStringLiteral("操作员密码错误输入超过三次，软件自动关闭！"),
                        vcl::CaptionError);
        m_terminateRequested = true;
        reject();
        throw AttemptStopped{};
    }

    const QString mainFile = accountMainFile(account);
    std::optional<OperatorLogin> login;
    bool rightsLoaded = false;
    try {
        QSqlDatabase database = database_files::ConnectionFor(mainFile);
        login = CheckOperatorLogin(database, cboSearchClientType->currentText(), Edit2->text());
        if (login) {
            LoadOperatorRights(database, login->group);
            rightsLoaded = true;
        }
    } catch (const DatabaseError &) {
    }
    database_files::CloseConnectionFor(mainFile);
    if (!login) {
        ++m_failedPasswords;
        vcl::MessageBox(QStringLiteral("操作员密码错误，请重试！"), vcl::CaptionError);
        stopAttempt(QStringLiteral("操作员密码错误，请重试.."));
    }
    if (!rightsLoaded)
        stopAttempt(QStringLiteral("读取操作员权限失败，请重试."));
    if (dmSMS)
        dmSMS->WriteOperationLog(QStringLiteral("操作员登陆。"));
    Session.CurrentOperator = login->name.trimmed();
    step(QStringLiteral("3-2"));

    step(QStringLiteral("3-1"));
    lblLoginResponse->setText(QStringLiteral("正在检测新版本..."));
    const UpdateCheckResult update = CheckNewestVersion(
        ReadSystemValue(QStringLiteral("UpdateVersionFile")), GetAppVersionText());
    if (!update.error.isEmpty())
        vcl::MessageBox(QStringLiteral("无法读取新版本信息：") + update.error, vcl::CaptionError,
                        vcl::Buttons::Ok, vcl::Icon::Error);
    else if (update.newerAvailable)
        vcl::MessageBox(QStringLiteral("有新版本（%1），请安装新版本。").arg(update.newestVersion),
                        vcl::CaptionNotice);

    if (!checkCommandServiceAccount())
        throw AttemptStopped{};

    SmsConfig.LoadFromFile(configFile);
    step(QStringLiteral("3-4"));
    PublicConfig.Username = edtUserName->text().trimmed();
    step(QStringLiteral("3-5"));
    MainWindowState.MemberAreaLockOn = SmsConfig.Auto_clw;
    step(QStringLiteral("3-6"));

    lblLoginResponse->setText(QStringLiteral("正在加载数据..."));
    if (dmSMS) {
        try {
            dmSMS->OpenDatabases();
            m_databasesOpened = true;
        } catch (const DatabaseError &error) {
            vcl::MessageBox(error.message(), vcl::CaptionError, vcl::Buttons::Ok,
                            vcl::Icon::Error);
            lblLoginResponse->setText(QStringLiteral("加载数据失败。"));
            return false;
        }
    }
    lblLoginResponse->setText(QStringLiteral("正在加载提醒..."));

    if (!readAccountInformation())
        return false;
    if (!m_startedByTimer1)
        vcl::MessageBox(QStringLiteral("登录成功。"), vcl::CaptionNotice);
    m_databasesOpened = false;
    step(QStringLiteral("5"));
    Account.CustomDateCaptions = {QStringLiteral("自定义时间"), QStringLiteral("自定义时间1"),
                                  QStringLiteral("自定义时间2"), QStringLiteral("会员到期时间")};
    step(QStringLiteral("6"));
    accept();
    return true;
}

bool TFmLogin::checkCommandServiceAccount()
{
    QString reply;
    try {
        reply = GetApiSoap()->Execute(
            ShowAccountCommand(GatewayState.ApiLoginName, GatewayState.ApiPassword));
    } catch (const std::exception &) {
        lblLoginResponse->setText(QStringLiteral("获取网信信息失败，请重试."));
        return false;
    }
    if (m_mainWindow) {
        m_mainWindow->ShowLabel(MainWindowLabel::CommandServiceSms,
                                ExtractBetween(QStringLiteral("<SMS>"), QStringLiteral("</SMS>"),
                                               reply));
        m_mainWindow->ShowLabel(MainWindowLabel::CommandServiceVoice,
                                ExtractBetween(QStringLiteral("<Voice>"),
                                               QStringLiteral("</Voice>"), reply));
    }
    const QString message =
        ExtractBetween(QStringLiteral("<Message>"), QStringLiteral("</Message>"), reply);
    if (message == QStringLiteral("操作成功"))
        return true;
    vcl::ShowMessage(QStringLiteral("网信登陆失败，请联系我们.") + message);
    lblLoginResponse->setText(QStringLiteral("网信登陆失败，请联系我们"));
    return false;
}

bool TFmLogin::readAccountInformation()
{
    try {
        const QStringList main = SplitDelimitedText(
            GetService1Soap()->getuserinfo(Session.SmsAccount, Session.SmsPassword));
        const int partLength = UserInfoNumber(main, UserInfoPartLength);
        const int longPartLength = UserInfoNumber(main, UserInfoLongPartLength);
        if (m_mainWindow)
            m_mainWindow->ShowLabel(MainWindowLabel::SmsBalance, UserInfoItem(main, UserInfoBalance));
        step(QStringLiteral("3-8"));
        if (UserInfoItem(main, UserInfoSignatureFlag) == QLatin1String("1"))
            Account.SmsSignature = UserInfoItem(main, UserInfoSignature);
        const int correction =
            Account.SmsSignature.isEmpty() ? 0 : static_cast<int>(Account.SmsSignature.size()) + 2;
        step(QStringLiteral("3-7"));
        const QStringList trigger = SplitDelimitedText(GetService1Soap()->getuserinfo(
            GatewayState.TriggerAccount, GatewayState.TriggerPassword));
        Account.TriggerSignature = UserInfoItem(trigger, UserInfoSignature);
        step(QStringLiteral("3-9"));
        Account.SmsPartLength = partLength + correction;
        Account.SmsSplitPartLength = longPartLength + correction;
        return true;
    } catch (const std::exception &error) {
        vcl::MessageBox(QStringLiteral("读取短信账号信息失败：") + QString::fromUtf8(error.what()),
                        vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        lblLoginResponse->setText(QStringLiteral("读取短信账号信息失败，请重试."));
        return false;
    }
}

bool RunLoginWindow(TFmMain *mainWindow)
{
    TFmLogin login(mainWindow);
    if (login.terminateRequested())
        return false;
    const int result = vcl::ShowModal(&login);
    return result == QDialog::Accepted && !login.terminateRequested();
}
