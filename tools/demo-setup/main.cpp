// Prepares a home folder for the demo: the SMS account, the triggered-SMS account, the
// command-service login, the time server and the feedback host of the provider simulator's
// demo configuration. Anything already configured is left as it is.

#include "core/app_path.h"
#include "core/ini_file.h"
#include "core/private_files.h"
#include "data/database_files.h"
#include "data/string_cipher.h"
#include "messaging/account_credentials.h"
#include "tools/provider-sim/demo_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>

#include <cstdio>

namespace {

// Every key this tool reads or writes in system.ini sits under this one section.
const QString Section = QStringLiteral("system");

// Shown for any program parameter at all: on stdout with exit code 0 for --help or -h, otherwise
// on stderr with exit code 2.
const char *const Usage =
    "用法：telvoro-demo-setup [--home 目录]\n"
    "为演示准备程序的主文件夹：填入短信服务模拟器的演示短信账号、触发短信账号、网信接口登录、\n"
    "时间服务器和问题反馈地址。\n"
    "已经设置过的内容保持不变。主文件夹的找法与 telvoro 相同（--home、$TELVORO_HOME、\n"
    "~/.local/share/telvoro/）。\n";

// Follows accounts, then the account, then pwd; a missing level gives an empty object and finally
// an empty string, so an unknown account yields an empty password rather than an error.
QString passwordOf(const QJsonObject &demo, const QString &account)
{
    return demo.value(u"accounts").toObject().value(account).toObject().value(u"pwd").toString();
}

// A file whose trigger account and command login are both set is kept and counts as success; if
// either is empty the demo credentials are saved even when the other was set, and the result is
// whether saving worked.
bool fillCredentials(const QString &configFile, const AccountCredentials &demo)
{
    AccountCredentials present = LoadAccountCredentials(configFile);
    if (!present.TriggerAccount.isEmpty() && !present.ApiLoginName.isEmpty())
        return true;
    return SaveAccountCredentials(configFile, demo);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList parameters = ProgramParameters(QCoreApplication::arguments());
    // Any entry in the list ProgramParameters returns stops the tool before the home folder is
    // resolved or created.
    if (!parameters.isEmpty()) {
        const bool help = parameters.first() == QLatin1String("--help")
                          || parameters.first() == QLatin1String("-h");
        std::fputs(Usage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    const QString home = ResolveAppPath(QCoreApplication::arguments());
    if (!MakePrivateFolder(home)) {
        std::fprintf(stderr, "telvoro-demo-setup: cannot create %s\n", qPrintable(home));
        return 1;
    }
    const QJsonObject demo = providersim::demoConfig();
    const QString account = QStringLiteral("v10001");
    const QString trigger = QStringLiteral("v10002");
    const QString apiLogin = QStringLiteral("demo");
    const QString apiPassword =
        demo.value(u"apiLogins").toObject().value(apiLogin).toObject().value(u"password").toString();
    // Both passwords are read from the demo configuration rather than written out here.
    const AccountCredentials credentials{trigger, passwordOf(demo, trigger), apiLogin,
                                         apiPassword};

    IniFile system(home + QStringLiteral("system.ini"));
    // A value of only whitespace counts as unset and is overwritten.
    const auto unset = [&system](const char *key) {
        return system.readString(Section, QLatin1String(key), QString()).trimmed().isEmpty();
    };
    // The login is written only when both keys are unset, so a set user name with an empty
    // password is kept; the password is stored encrypted with CipherKey.
    if (unset("Username") && unset("Password")) {
        system.writeString(Section, QStringLiteral("Username"), account);
        system.writeString(Section, QStringLiteral("Password"),
                           EncryptText(passwordOf(demo, account), CipherKey()));
    }
    // The simulator's time listener and feedback page.
    const std::pair<const char *, QString> addresses[] = {
        {"TimeServer", QStringLiteral("127.0.0.1")},
        {"TimeServerPort", QString::number(providersim::DemoTimePort)},
        {"FeedbackHost",
         QStringLiteral("http://localhost:%1").arg(providersim::DemoGatewayHostPort)}};
    for (const auto &[key, value] : addresses) {
        if (unset(key))
            system.writeString(Section, QLatin1String(key), value);
    }
    // On failure the tool stops with 1 before any config.ini is filled.
    if (!system.updateFile()) {
        std::fprintf(stderr, "telvoro-demo-setup: %s\n", qPrintable(system.errorString()));
        return 1;
    }
    bool written = fillCredentials(home + QStringLiteral("config.ini"), credentials);
    const QString accountConfig =
        database_files::AccountFolder(home, account) + QStringLiteral("config.ini");
    // The account's own config.ini is filled only when its folder already exists; the call stands
    // first in the expression so it runs even after the home file failed.
    if (QDir(database_files::AccountFolder(home, account)).exists())
        written = fillCredentials(accountConfig, credentials) && written;
    if (!written) {
        std::fprintf(stderr, "telvoro-demo-setup: cannot write the account settings\n");
        return 1;
    }
    return 0;
}
