/*
 * Runs one login attempt without a window. LoginAttempt::steps checks the account name and
 * password, queries the provider balance of the SMS and trigger accounts, checks the operator
 * against the account's main file and loads the operator's rights. It then checks for a newer
 * version, queries the command service, loads settings, opens the databases and reads the
 * signatures. Every message goes through emitMessage, which shows it at once and keeps it in the
 * outcome. A step refuses by returning false (Refused) or by throwing AttemptStopped (Stopped, or
 * Terminate when set first). Session, Account and GatewayState are written as the steps go and are
 * not restored on refusal.
 */
#include "app/login_steps.h"

#include "app/operator_accounts.h"
#include "app/system_commands/update_command.h"
#include "app/system_options.h"
#include "app/TFmLogin.h"
#include "core/account_state.h"
#include "core/main_window_state.h"
#include "core/provider_state.h"
#include "core/public_config.h"
#include "core/session.h"
#include "core/sms_config.h"
#include "data/database_error.h"
#include "data/database_files.h"
#include "data/TdmSMS.h"
#include "data/text_routines.h"
#include "data/timestamp.h"
#include "messaging/account_credentials.h"
#include "messaging/Api.h"
#include "messaging/api_commands.h"
#include "messaging/qlbkeyserver.h"
#include "messaging/TWsReqObject.h"
#include "messaging/user_info.h"
#include "platform/updater/update_check.h"

#include <QSqlDatabase>

#include <cmath>
#include <exception>
#include <optional>

namespace {

QString accountMainFile(const QString &account)
{
    return database_files::AccountFolder(Session.AppPath, account)
           + database_files::FileName(DatabaseFile::Main);
}

// Maps the negative codes of the balance query to status texts. Any other code, such as -6, gives
// an empty string, and the caller then sets no status.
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

// Drops the fraction toward zero, so 3.9 gives 3 and -2.7 gives -2.
qint64 truncated(double value)
{
    return static_cast<qint64>(std::trunc(value));
}

// Ends the attempt with the login button left disabled.
struct AttemptStopped {};

// One attempt: the steps in their order, each message passed on as it happens.
class LoginAttempt {
public:
    // Only references are kept, so input and reporter must outlive run. RunLoginSteps ensures this
    // by building and running the attempt in one expression.
    LoginAttempt(const LoginInput &input, const LoginReporter &report)
        : m_input(input), m_report(report)
    {
    }

    LoginOutcome run()
    {
        try {
            // Only a true from steps is an acceptance; a false is a refusal that leaves the login
            // button enabled.
            m_outcome.result = steps() ? LoginOutcome::Result::Accepted
                                       : LoginOutcome::Result::Refused;
        } catch (const AttemptStopped &) {
            // The operator-password limit sets Terminate before throwing, so it must not be
            // overwritten. Every other AttemptStopped ends as Stopped.
            if (m_outcome.result != LoginOutcome::Result::Terminate)
                m_outcome.result = LoginOutcome::Result::Stopped;
        } catch (const std::exception &error) {
            // A fault no step foresaw ends the attempt; the window stays for another.
            status(QStringLiteral("登录失败：") + QString::fromUtf8(error.what()));
            m_outcome.result = LoginOutcome::Result::Refused;
        }
        // Only databases this attempt opened are closed, so a failed open or an early refusal
        // closes nothing.
        if (m_outcome.result != LoginOutcome::Result::Accepted && m_databasesOpened && dmSMS) {
            // Nothing half-made: a refused attempt leaves no connection open.
            dmSMS->CloseDatabases();
        }
        // RunLoginSteps calls run once on a temporary, so the outcome can be moved out.
        return std::move(m_outcome);
    }

private:
    // The reporter sees each message before it is stored, so the window can show it while later
    // steps still run. A null reporter only loses the live display.
    void emitMessage(LoginMessage message)
    {
        if (m_report)
            m_report(message);
        m_outcome.messages.push_back(std::move(message));
    }
    void box(const QString &text, const QString &caption, vcl::Buttons buttons = vcl::Buttons::Ok,
             vcl::Icon icon = vcl::Icon::Information)
    {
        LoginMessage message;
        message.kind = LoginMessage::Kind::Box;
        message.text = text;
        message.caption = caption;
        message.buttons = buttons;
        message.icon = icon;
        emitMessage(std::move(message));
    }
    void status(const QString &text)
    {
        LoginMessage message;
        message.kind = LoginMessage::Kind::Status;
        message.text = text;
        emitMessage(std::move(message));
    }
    void label(MainWindowLabel which, const QString &text)
    {
        LoginMessage message;
        message.kind = LoginMessage::Kind::Label;
        message.label = which;
        message.text = text;
        emitMessage(std::move(message));
    }
    // Numbered progress boxes appear only with Session.DebugSteps; they carry no result.
    void step(const QString &text)
    {
        if (Session.DebugSteps)
            box(text, QString(), vcl::Buttons::Ok, vcl::Icon::None);
    }
    // run turns the throw into Stopped. The Busy message has already gone out by then, so the
    // login button stays disabled.
    [[noreturn]] void stop(const QString &text)
    {
        status(text);
        throw AttemptStopped{};
    }

    bool steps();
    std::optional<OperatorLogin> checkOperator(const QString &mainFile, bool &rightsLoaded);
    bool checkCommandServiceAccount();
    bool readAccountInformation();

    const LoginInput &m_input;
    const LoginReporter &m_report;
    LoginOutcome m_outcome;
    // Set only after OpenDatabases returns without throwing.
    bool m_databasesOpened = false;
    // Why the operator table could not be read; empty when it could.
    QString m_damage;
};

bool LoginAttempt::steps()
{
    // Written before any balance query, so the provider calls of this attempt use the chosen
    // endpoint.
    ProviderSettings.UseIpEndpoint = m_input.useIpEndpoint;
    const QString &account = m_input.account;
    Session.SmsAccount = account;
    // Only names beginning with v or V go on. For example, "v1001" passes, while "a1001" gets the
    // error box and a Refused outcome.
    if (!account.startsWith(u'v') && !account.startsWith(u'V')) {
        box(QStringLiteral("无此账号，请重试！"), vcl::CaptionError);
        return false;
    }
    // The account name becomes a folder's name.
    if (!IsSafeFolderName(account)) {
        box(QStringLiteral("账号名称不能包含“/”、“\\”、“..”或控制字符，请重试！"),
            vcl::CaptionError);
        return false;
    }
    const QString &password = m_input.password;
    if (password.isEmpty()) {
        box(QStringLiteral("用户名或者密码为空。"), vcl::CaptionError, vcl::Buttons::Ok,
            vcl::Icon::Error);
        return false;
    }

    // The checks above return before Busy is emitted, so their refusals never disable the button.
    step(QStringLiteral("1"));
    status(QStringLiteral("正在登录……"));
    LoginMessage busy;
    busy.kind = LoginMessage::Kind::Busy;
    emitMessage(std::move(busy));
    step(QStringLiteral("2"));
    const qint64 balance = truncated(WsReqObject->QueryBalance(account, password, false));
    Session.LoginOperatorName = m_input.operatorName;
    step(QStringLiteral("3"));
    step(QString::number(balance));
    // A negative balance asks the caller to flip the endpoint for the next try. For example, -4
    // shows its network-error status, while an unlisted code returns Refused with no status at
    // all.
    if (balance < 0) {
        m_outcome.toggleIpEndpoint = true;
        step(QStringLiteral("4-错误"));
        const QString text = balanceFailureText(balance);
        if (!text.isEmpty())
            status(text);
        return false;
    }
    status(QStringLiteral("登录。"));
    Account.SmsBalance = balance;
    Session.SmsPassword = password;
    // A non-empty result is the error text; it is shown in a box and the attempt stops.
    const QString folderError = TFmLogin::EnsureAccountFolder(account);
    if (!folderError.isEmpty()) {
        box(folderError, vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        stop(QStringLiteral("加载数据失败。"));
    }

    // The same config.ini supplies the gateway credentials here and SmsConfig further down.
    const QString configFile =
        database_files::AccountFolder(Session.AppPath, account) + QStringLiteral("config.ini");
    const AccountCredentials credentials = LoadAccountCredentials(configFile);
    GatewayState.TriggerAccount = credentials.TriggerAccount;
    GatewayState.TriggerPassword = credentials.TriggerPassword;
    GatewayState.ApiLoginName = credentials.ApiLoginName;
    GatewayState.ApiPassword = credentials.ApiPassword;
    // The trigger account is checked with the credentials just read; a negative balance stops the
    // attempt before the operator is checked.
    const qint64 trigger = truncated(WsReqObject->QueryBalance(
        GatewayState.TriggerAccount, GatewayState.TriggerPassword, false));
    if (trigger < 0)
        stop(QStringLiteral("触发短信账号查询余额失败，请点“账号设置”填写触发短信账号和密码。"));
    label(MainWindowLabel::TriggerSmsBalance, QString::number(trigger));
    Account.TriggerSmsBalance = trigger;
    step(QStringLiteral("3-3"));

    // With three wrong operator passwords already counted (failedPasswords of 3 or more), this
    // attempt ends the program. The check comes after both provider queries.
    if (m_input.failedPasswords > 2) {
        box(QStringLiteral("操作员密码错误输入超过三次，软件自动关闭！"), vcl::CaptionError);
        m_outcome.result = LoginOutcome::Result::Terminate;
        throw AttemptStopped{};
    }

    bool rightsLoaded = false;
    // Reads the operator through its own connection to the account's main file, because connClient
    // is not open until OpenDatabases.
    const std::optional<OperatorLogin> login = checkOperator(accountMainFile(account),
                                                             rightsLoaded);
    // A table that cannot be read is no wrong password: told as such, no attempt counted.
    if (!m_damage.isEmpty()) {
        // Checked before the missing login. A DatabaseError also leaves login empty, and a damaged
        // table must not count as a wrong password.
        box(OperatorTableDamagedText(m_damage), vcl::CaptionError, vcl::Buttons::Ok,
            vcl::Icon::Error);
        stop(QStringLiteral("账号数据库已损坏。"));
    }
    if (!login) {
        // Tells the window to count one more wrong operator password.
        m_outcome.operatorRefused = true;
        box(QStringLiteral("操作员密码错误，请重试！"), vcl::CaptionError);
        stop(QStringLiteral("操作员密码错误，请重试.."));
    }
    if (!rightsLoaded)
        stop(QStringLiteral("读取操作员权限失败，请重试."));
    // dmSMS may be null; then no log line is written.
    if (dmSMS)
        dmSMS->WriteOperationLog(QStringLiteral("操作员登陆。"));
    Session.CurrentOperator = login->name.trimmed();
    step(QStringLiteral("3-2"));

    step(QStringLiteral("3-1"));
    status(QStringLiteral("正在检测新版本..."));
    // A failed or positive update check only shows a box; the login goes on either way.
    const UpdateCheckResult update = CheckNewestVersion(
        ReadSystemValue(QStringLiteral("UpdateVersionFile")), GetAppVersionText());
    if (!update.error.isEmpty())
        box(QStringLiteral("无法读取新版本信息：") + update.error, vcl::CaptionError,
            vcl::Buttons::Ok, vcl::Icon::Error);
    else if (update.newerAvailable)
        box(NewerVersionText(update.newestVersion), vcl::CaptionNotice);

    // checkCommandServiceAccount has already emitted its own messages; this only ends the attempt
    // as Stopped.
    if (!checkCommandServiceAccount())
        throw AttemptStopped{};

    // Must come before MemberAreaLockOn is set, because that value is copied from
    // SmsConfig.Auto_clw.
    SmsConfig.LoadFromFile(configFile);
    step(QStringLiteral("3-4"));
    PublicConfig.Username = account;
    step(QStringLiteral("3-5"));
    MainWindowState.MemberAreaLockOn = SmsConfig.Auto_clw;
    step(QStringLiteral("3-6"));

    status(QStringLiteral("正在加载数据..."));
    if (dmSMS) {
        // A DatabaseError while opening gives a box and a Refused outcome. m_databasesOpened stays
        // false, so run closes nothing.
        try {
            dmSMS->OpenDatabases();
            m_databasesOpened = true;
            // Warnings after a successful open are shown but do not refuse.
            for (const QString &warning : dmSMS->openWarnings())
                box(warning, vcl::CaptionWarning, vcl::Buttons::Ok, vcl::Icon::Warning);
        } catch (const DatabaseError &error) {
            box(error.message(), vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
            status(QStringLiteral("加载数据失败。"));
            return false;
        }
    }
    status(QStringLiteral("正在加载提醒..."));

    if (!readAccountInformation())
        return false;
    // An automatic operator login skips the success box, but everything else is the same.
    if (!m_input.startedByTimer1)
        box(QStringLiteral("登录成功。"), vcl::CaptionNotice);
    step(QStringLiteral("5"));
    Account.CustomDateCaptions = {QStringLiteral("自定义时间"), QStringLiteral("自定义时间1"),
                                  QStringLiteral("自定义时间2"), QStringLiteral("会员到期时间")};
    step(QStringLiteral("6"));
    return true;
}

// A DatabaseError from either call is recorded in m_damage and not rethrown. If the lookup throws,
// nothing is returned; if loading the rights throws, a login is returned with rightsLoaded still
// false.
std::optional<OperatorLogin> LoginAttempt::checkOperator(const QString &mainFile,
                                                         bool &rightsLoaded)
{
    std::optional<OperatorLogin> login;
    try {
        QSqlDatabase database = database_files::ConnectionFor(mainFile);
        login = CheckOperatorLogin(database, m_input.operatorName, m_input.operatorPassword);
        if (login) {
            LoadOperatorRights(database, login->group);
            rightsLoaded = true;
        }
    } catch (const DatabaseError &error) {
        m_damage = error.message();
    }
    // The QSqlDatabase handle went out of scope with the try block, so no copy is held here when
    // the connection is closed. This also runs after a DatabaseError.
    database_files::CloseConnectionFor(mainFile);
    return login;
}

// Any std::exception from the service gives a status and false. The SMS and Voice labels are
// filled from the reply even when the service then refuses.
bool LoginAttempt::checkCommandServiceAccount()
{
    QString reply;
    try {
        reply = GetApiSoap()->Execute(
            ShowAccountCommand(GatewayState.ApiLoginName, GatewayState.ApiPassword));
    } catch (const std::exception &) {
        status(QStringLiteral("获取网信信息失败，请重试."));
        return false;
    }
    label(MainWindowLabel::CommandServiceSms,
          ExtractBetween(QStringLiteral("<SMS>"), QStringLiteral("</SMS>"), reply));
    label(MainWindowLabel::CommandServiceVoice,
          ExtractBetween(QStringLiteral("<Voice>"), QStringLiteral("</Voice>"), reply));
    const QString message =
        ExtractBetween(QStringLiteral("<Message>"), QStringLiteral("</Message>"), reply);
    // Only an exact match of the Message element accepts. Any other text, including an empty one,
    // is shown in the refusal.
    if (message == QStringLiteral("操作成功"))
        return true;
    LoginMessage refusal;
    refusal.kind = LoginMessage::Kind::Message;
    refusal.text = QStringLiteral("网信登陆失败，请联系我们.") + message
                   + QStringLiteral("\n请点“账号设置”检查网信接口的登录名和密码。");
    emitMessage(std::move(refusal));
    status(QStringLiteral("网信登陆失败，请联系我们"));
    return false;
}

// Asks the provider for the SMS and trigger accounts' details. A signature widens both part
// lengths by its size plus 2: a 4-character signature and a part length of 70 give 76. Without the
// "1" flag, whatever Account.SmsSignature already held is kept and still counts.
bool LoginAttempt::readAccountInformation()
{
    try {
        const QStringList main = SplitDelimitedText(
            GetService1Soap()->getuserinfo(Session.SmsAccount, Session.SmsPassword));
        const int partLength = UserInfoNumber(main, UserInfoPartLength);
        const int longPartLength = UserInfoNumber(main, UserInfoLongPartLength);
        label(MainWindowLabel::SmsBalance, UserInfoItem(main, UserInfoBalance));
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
        // Both lengths are set only after both queries succeed. A failure leaves them unchanged,
        // though the balance label and signature may already be updated.
        Account.SmsPartLength = partLength + correction;
        Account.SmsSplitPartLength = longPartLength + correction;
        return true;
    } catch (const std::exception &error) {
        box(QStringLiteral("读取短信账号信息失败：") + QString::fromUtf8(error.what()),
            vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        status(QStringLiteral("读取短信账号信息失败，请重试."));
        return false;
    }
}

} // namespace

// Builds a temporary attempt and runs it once.
LoginOutcome RunLoginSteps(const LoginInput &input, const LoginReporter &report)
{
    return LoginAttempt(input, report).run();
}
