/*
 * Exercises the login flow end to end against a provider simulator: the login window, the main
 * window that runs it, the window-free login steps, the account dialog and the login window's
 * contact pictures. LoginTest builds a fresh home with templates, stored trigger and
 * command-service credentials and a remembered account, and points the globals dmSMS and
 * WsReqObject at objects it owns. Tests drive the login window either through a queued modal
 * handler that the main window's FormCreate reaches once RunLoginWindow is set with
 * setLoginProcedure, or directly through attempt(). Results are read from the dialogs the fixture
 * records, the Session and Account globals, the data module's connection and the simulator's
 * request log.
 */
#include "app/login_seam.h"
#include "app/login_steps.h"
#include "app/TFmLogin.h"
#include "app/TFmMain.h"
#include "app/Tshowpic.h"
#include "app/system_options.h"
#include "core/ini_file.h"
#include "core/main_window_services.h"
#include "core/public_config.h"
#include "core/sms_config.h"
#include "data/database_files.h"
#include "data/string_cipher.h"
#include "data/TdmSMS.h"
#include "messaging/account_credentials.h"
#include "messaging/provider_settings.h"
#include "messaging/Tfdxzhset.h"
#include "messaging/TWsReqObject.h"
#include "platform/vcl/TImgBtn.h"
#include "tests/support/home_fixture.h"
#include "tests/support/provider_under_test.h"
#include "tools/provider-sim/demo_config.h"
#include "tools/provider-sim/provider_simulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <memory>
#include <ostream>

namespace {

// The remembered account whose folder, databases and settings the successful login is expected to
// create under the home.
const QString DemoAccount = QStringLiteral("v10001");
// The operator picked in the operators box; WindowListsTheOperatorsOfTheAccount expects it to be
// preselected once the window is shown.
const QString Administrator = QStringLiteral("系统管理员");

// A fresh home with its templates, the simulator's demo accounts and a remembered account.
class LoginTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // The simulator starts before anything else so that every later step in a test finds the
        // provider endpoints answering.
        m_simulator = StartProviderUnderTest(providersim::demoConfig());

        // The templates must exist before any login, because the account folder is made from them
        // (see the five files checked in the first test).
        database_files::EnsureTemplates(Session.AppPath, m_clock.now());
        // Stores the trigger account and the command-service login in the home's config.ini;
        // CommandServiceRefusalStopsBeforeTheDatabasesOpen overwrites this with a wrong API
        // password.
        ASSERT_TRUE(SaveAccountCredentials(homePath(QStringLiteral("config.ini")),
                                           {QStringLiteral("v10002"), QStringLiteral("demo10002"),
                                            QStringLiteral("demo"), QStringLiteral("demoapi")}));
        remember(DemoAccount, QStringLiteral("demo10001"));

        // The fixture owns the data module and the request object, and the program's globals only
        // point at them, so code under test reaches the fixture's instances.
        m_module = std::make_unique<TdmSMS>();
        dmSMS = m_module.get();
        m_requests = std::make_unique<TWsReqObject>();
        WsReqObject = m_requests.get();
    }

    void TearDown() override
    {
        // Clearing the login procedure first keeps a later main window from running a login
        // against objects that are about to be freed.
        setLoginProcedure(nullptr);
        // The global is cleared before the object it points to is destroyed, so it never refers to
        // freed memory.
        WsReqObject = nullptr;
        m_requests.reset();
        m_module.reset();
        m_simulator.reset();
        HomeFixture::TearDown();
    }

    void remember(const QString &account, const QString &password)
    {
        // Both values go under the "system" section, and the password is only ever written in
        // encrypted form.
        IniFile system(homePath(QStringLiteral("system.ini")));
        system.writeString(QStringLiteral("system"), QStringLiteral("Username"), account);
        system.writeString(QStringLiteral("system"), QStringLiteral("Password"),
                           EncryptText(password, CipherKey()));
        system.updateFile();
        // Reloading PublicConfig makes the in-memory settings agree with the file just written,
        // since the login reads the remembered account from there.
        PublicConfig.LoadFromFile(homePath(QStringLiteral("system.ini")));
    }

    // What the login window does when shown: the operator and password typed, then "登录"
    // once per password.
    void typeAtLogin(QStringList passwords, bool ipLogin = false)
    {
        // The queued handler receives the login window when it is run modally and returns its
        // result code in place of a real user session.
        m_dialogs.queueModal([passwords, ipLogin](QDialog *dialog) {
            auto *login = static_cast<TFmLogin *>(dialog);
            login->LoadOperators();
            login->cboSearchClientType->setCurrentText(Administrator);
            login->chkAlertOnStart->setChecked(ipLogin);
            for (const QString &password : passwords) {
                login->Edit2->setText(password);
                // Each pass presses "登录" with the next password. With {"a","b","c",""} the three
                // wrong ones are counted and the fourth ends the program, even though the empty
                // password is the one that succeeds in the first test.
                login->Action1Execute();
                // Stopping here keeps leftover passwords from being typed into a window that has
                // already accepted or asked to end.
                if (login->result() == QDialog::Accepted || login->terminateRequested())
                    break;
            }
            return login->result();
        });
    }

    // Logs in through a login window of its own; returns it for inspection.
    std::unique_ptr<TFmLogin> attempt(const QString &password, bool ipLogin = false)
    {
        // No modal run is involved: FormCreate and the button action are called directly, so a
        // test can inspect the window after one attempt.
        auto login = std::make_unique<TFmLogin>();
        login->FormCreate();
        login->LoadOperators();
        login->cboSearchClientType->setCurrentText(Administrator);
        login->chkAlertOnStart->setChecked(ipLogin);
        login->Edit2->setText(password);
        login->Action1Execute();
        return login;
    }

    // Owned by the fixture and released in reverse order in TearDown, the simulator last so that
    // nothing is still talking to it.
    std::unique_ptr<providersim::ProviderSimulator> m_simulator;
    std::unique_ptr<TdmSMS> m_module;
    std::unique_ptr<TWsReqObject> m_requests;
};

TEST_F(LoginTest, DemoAccountAndProtectedOperatorReachTheMainWindow)
{
    // With RunLoginWindow set, TFmMain::FormCreate opens the login window, and the handler queued
    // by typeAtLogin answers it.
    setLoginProcedure(RunLoginWindow);
    // One empty password: the administrator of the demo templates logs in without a password.
    typeAtLogin({QString()});
    TFmMain window;
    window.FormCreate();
    // On failure, every dialog text shown so far is printed joined by '|', to show where the login
    // stopped.
    ASSERT_TRUE(window.loginAccepted()) << m_dialogs.texts().join(u'|').toStdString();
    window.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(Session.SessionStarted);

    const QString folder = homePath(DemoAccount + u'/');
    // The login copies these files into the account's own folder; each missing file is reported by
    // name.
    for (const char *file : {"netlkt.dll", "netlktwx.dll", "msglib.dll", "FeastDay.dll",
                             "config.ini"})
        EXPECT_TRUE(QFile::exists(folder + QString::fromLatin1(file))) << file;
    EXPECT_EQ(Session.SmsAccount, DemoAccount);
    EXPECT_EQ(Session.CurrentOperator, Administrator);
    // Rights 1 and 43 are sampled to show that the administrator's rights were loaded.
    EXPECT_TRUE(Session.OperatorRights[1]);
    EXPECT_TRUE(Session.OperatorRights[43]);
    EXPECT_EQ(Account.SmsBalance, 10000);
    EXPECT_EQ(Account.TriggerSmsBalance, 5000);
    EXPECT_EQ(Account.SmsSignature, QStringLiteral("演示商店"));
    EXPECT_EQ(Account.TriggerSignature, QStringLiteral("演示提醒"));
    // 70 characters a part, less nothing: the signature and its brackets are added.
    EXPECT_EQ(Account.SmsPartLength, 70 + 4 + 2);
    EXPECT_EQ(Account.SmsSplitPartLength, 67 + 4 + 2);
    EXPECT_EQ(window.labelText(QStringLiteral("Label72")), QStringLiteral("1000"));
    // A successful login leaves the account databases open; the failure tests below check the
    // opposite.
    EXPECT_TRUE(m_module->connClient.connected());
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("登录成功。")));
    EXPECT_EQ(Account.CustomDateCaptions.size(), 4);
}

TEST_F(LoginTest, FourthAttemptAfterThreeWrongPasswordsEndsTheProgram)
{
    setLoginProcedure(RunLoginWindow);
    typeAtLogin({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()});
    TFmMain window;
    window.FormCreate();
    EXPECT_FALSE(window.loginAccepted());
    const QStringList texts = m_dialogs.texts();
    // Exactly three wrong-password messages appear, one for each of a, b and c, and the final
    // message announces that the program closes.
    EXPECT_EQ(texts.count(QStringLiteral("操作员密码错误，请重试！")), 3);
    EXPECT_EQ(texts.last(), QStringLiteral("操作员密码错误输入超过三次，软件自动关闭！"));
    // Since the program ends at the fourth attempt, the databases are never opened, even though
    // that attempt's password is right.
    EXPECT_FALSE(m_module->connClient.connected());
}

// One refused account name together with the start of the message the login is expected to show
// for it.
struct RefusedName {
    const char *account;
    const char *message;
};

class RefusedAccountName : public LoginTest,
                           public ::testing::WithParamInterface<RefusedName> {};

TEST_P(RefusedAccountName, StopsWithItsMessageAndMakesNoFolder)
{
    const QString account = QString::fromUtf8(GetParam().account);
    // The refused name replaces the remembered demo account before the single attempt.
    remember(account, QStringLiteral("demo10001"));
    const auto login = attempt(QString());
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QString::fromUtf8(GetParam().message)))
        << m_dialogs.lastText().toStdString();
    const QStringList folders =
        QDir(Session.AppPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // No folder is made under the application path for any refused name, including names that
    // contain '/' or "..", which would otherwise point outside a single folder.
    EXPECT_TRUE(folders.isEmpty()) << folders.join(u',').toStdString();
    EXPECT_FALSE(m_module->connClient.connected());
    // The simulator's log is empty: each of these names is refused before any request reaches the
    // provider.
    EXPECT_TRUE(m_simulator->log().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedAccountName,
    ::testing::Values(RefusedName{"x10001", "无此账号，请重试！"},
                      RefusedName{"v1/x", "账号名称不能包含"},
                      RefusedName{"v..", "账号名称不能包含"},
                      RefusedName{"v1\x01", "账号名称不能包含"}));

TEST_F(LoginTest, ProviderThatDoesNotAnswerStopsTheAttempt)
{
    // Short timeouts keep the failing attempt brief; each one is 300 ms.
    ProviderSettings.ConnectTimeoutMilliseconds = 300;
    ProviderSettings.SendTimeoutMilliseconds = 300;
    ProviderSettings.ReceiveTimeoutMilliseconds = 300;
    // A close fault for every service and operation, so the provider accepts no request and the
    // attempt ends with a network error.
    m_simulator->addFault({QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("close"), 0});
    const auto login = attempt(QString());
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_EQ(login->lblLoginResponse->text(), QStringLiteral("登录失败。[网络错误。]"));
    // The next attempt goes to the other endpoint.
    EXPECT_TRUE(login->chkAlertOnStart->isChecked());
    EXPECT_FALSE(m_module->connClient.connected());
}

TEST_F(LoginTest, CommandServiceRefusalStopsBeforeTheDatabasesOpen)
{
    // Same trigger account and command-service login name, but a wrong API password, so the
    // command service refuses the login.
    ASSERT_TRUE(SaveAccountCredentials(homePath(QStringLiteral("config.ini")),
                                       {QStringLiteral("v10002"), QStringLiteral("demo10002"),
                                        QStringLiteral("demo"), QStringLiteral("wrong")}));
    const auto login = attempt(QString());
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("网信登陆失败，请联系我们.")))
        << m_dialogs.lastText().toStdString();
    // The refusal message must not also carry the success text of an earlier step.
    EXPECT_FALSE(m_dialogs.lastText().contains(QStringLiteral("操作成功")));
    EXPECT_EQ(login->lblLoginResponse->text(), QStringLiteral("网信登陆失败，请联系我们"));
    // It points to where the login is set.
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("账号设置")));
    EXPECT_FALSE(m_module->connClient.connected());
}

TEST_F(LoginTest, UnreadableAccountReplyClosesTheDatabasesAgain)
{
    // A reply fault on the account service's getuserinfo operation, so the account information
    // cannot be read after the databases have been opened.
    m_simulator->addFault({QStringLiteral("account"), QStringLiteral("getuserinfo"),
                           QStringLiteral("reply:12"), 0});
    const auto login = attempt(QString());
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("读取短信账号信息失败")));
    // The databases opened before the failing request are closed again.
    EXPECT_FALSE(m_module->connClient.connected());
}

TEST_F(LoginTest, IpLoginReachesTheAccountServiceOnTheAddressEndpoint)
{
    // True ticks the checkbox that sends the account service to the address endpoint.
    const auto login = attempt(QString(), true);
    ASSERT_EQ(login->result(), QDialog::Accepted) << m_dialogs.texts().join(u'|').toStdString();
    // No timer starts another attempt once the window has ended.
    EXPECT_FALSE(login->tmrAutoLogin->isActive());
    EXPECT_FALSE(login->Timer1->isActive());
    EXPECT_FALSE(login->Timer2->isActive());
    QStringList accountListeners;
    QStringList gatewayListeners;
    // Each simulator log record carries the operation name and the listener that served it.
    for (const QJsonValue &entry : m_simulator->log()) {
        const QJsonObject record = entry.toObject();
        const QString operation = record.value(u"op").toString();
        if (operation == QLatin1String("getuserinfo"))
            accountListeners.append(record.value(u"listener").toString());
        if (operation == QLatin1String("SelSum"))
            gatewayListeners.append(record.value(u"listener").toString());
    }
    // Both account-service requests go to the address listener, while both gateway SelSum requests
    // stay on the host listener: the checkbox only moves the account service.
    EXPECT_EQ(accountListeners, (QStringList{QStringLiteral("gw-ip"), QStringLiteral("gw-ip")}));
    EXPECT_EQ(gatewayListeners,
              (QStringList{QStringLiteral("gw-host"), QStringLiteral("gw-host")}));
}

// RunLoginSteps is the window-free core of the login: the callback receives each message as it is
// produced, and the outcome carries the same messages again.
TEST_F(LoginTest, StepsRunWithoutAWindowAndHandBackTheirMessages)
{
    const struct {
        const char *account;
        LoginOutcome::Result result;
        const char *lastBox;
    } cases[] = {
        {"v10001", LoginOutcome::Result::Accepted, "登录成功。"},
        {"x10001", LoginOutcome::Result::Refused, "无此账号，请重试！"},
    };
    for (const auto &example : cases) {
        LoginInput input;
        input.account = QString::fromUtf8(example.account);
        input.password = QStringLiteral("demo10001");
        input.operatorName = Administrator;
        std::vector<LoginMessage> reported;
        const LoginOutcome outcome = RunLoginSteps(
            input, [&](const LoginMessage &message) { reported.push_back(message); });
        EXPECT_EQ(outcome.result, example.result) << example.account;
        // The callback and the outcome must report the same number of messages.
        ASSERT_EQ(reported.size(), outcome.messages.size());
        QString lastBox;
        // Only Box messages count; the last one is the message a window would show at the end.
        for (const LoginMessage &message : outcome.messages) {
            if (message.kind == LoginMessage::Kind::Box)
                lastBox = message.text;
        }
        EXPECT_EQ(lastBox, QString::fromUtf8(example.lastBox));
        // The steps show nothing themselves.
        EXPECT_TRUE(m_dialogs.shown().isEmpty());
        // The accepted case leaves the databases open; closing them lets the refused case start as
        // a fresh process would.
        if (m_module->connClient.connected())
            m_module->CloseDatabases();
    }
}

TEST_F(LoginTest, AccountDialogStoresTheTriggerAccountAndTheCommandServiceLogin)
{
    // The account's own config.ini inside its folder, not the one in the home.
    const QString configFile =
        database_files::AccountFolder(Session.AppPath, DemoAccount) + QStringLiteral("config.ini");
    {
        // The block destroys the dialog before the file is read back, so nothing it holds is still
        // pending when the file is opened.
        Tfdxzhset settings(DemoAccount);
        settings.edtOldPass->setText(QStringLiteral("demo10001"));
        settings.edtConfirmPass->setText(QStringLiteral("demo10001"));
        settings.edtTriggerAccount->setText(QStringLiteral("v10002"));
        settings.edtTriggerPassword->setText(QStringLiteral("demo10002"));
        settings.edtApiLoginName->setText(QStringLiteral("demo"));
        settings.edtApiPassword->setText(QStringLiteral("demoapi"));
        // A picture of the filled dialog is saved to the test output folder.
        settings.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/account_dialog.png"));
        settings.bsSkinButton1->click();
        EXPECT_TRUE(settings.accountStored());
    }
    QFile raw(configFile);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray stored = raw.readAll();
    // Neither password is stored in plain text in the file.
    EXPECT_FALSE(stored.contains("demo10002") || stored.contains("demoapi"));
    // The folder is the one the login makes: the databases came with it.
    EXPECT_TRUE(QFile::exists(database_files::AccountFolder(Session.AppPath, DemoAccount)
                              + QStringLiteral("netlkt.dll")));

    // Opened again, the names are shown and empty password boxes keep the passwords.
    Tfdxzhset again(DemoAccount);
    EXPECT_EQ(again.edtTriggerAccount->text(), QStringLiteral("v10002"));
    EXPECT_TRUE(again.edtTriggerPassword->text().isEmpty());
    again.edtOldPass->setText(QStringLiteral("demo10001"));
    again.edtConfirmPass->setText(QStringLiteral("demo10001"));
    again.edtApiLoginName->setText(QStringLiteral("demo"));
    again.bsSkinButton1->click();
    const AccountCredentials credentials = LoadAccountCredentials(configFile);
    EXPECT_EQ(credentials.TriggerAccount, QStringLiteral("v10002"));
    EXPECT_EQ(credentials.TriggerPassword, QStringLiteral("demo10002"));
    EXPECT_EQ(credentials.ApiLoginName, QStringLiteral("demo"));
    EXPECT_EQ(credentials.ApiPassword, QStringLiteral("demoapi"));
}

TEST_F(LoginTest, FirstLoginNoticeIsThePictureForm)
{
    TFmLogin login;
    login.FormCreate();
    QString caption;
    bool picture = false;
    // The handler records the title of whichever dialog is run modally, and whether it is the
    // picture form with an image loaded.
    m_dialogs.queueModal([&](QDialog *dialog) {
        caption = dialog->windowTitle();
        if (auto *form = qobject_cast<Tshowpic *>(dialog)) {
            picture = !form->Image1->pixmap().isNull();
            form->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/first_login_notice.png"));
        }
        return int(QDialog::Accepted);
    });
    // The click is queued and delivered by processEvents, so it goes through the event loop the
    // same way a real click does.
    QMetaObject::invokeMethod(login.Label1, &QPushButton::click, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(caption, QStringLiteral("首次登录须知"));
    EXPECT_TRUE(picture);
    // The notice is the picture form and no message box.
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(LoginTest, ContactPicturesOpenTheMessengerPageOrSayItIsNotSet)
{
    TFmLogin login;
    login.FormCreate();
    login.show();
    // Posts a left-button press and release at the picture's centre; the press reports the left
    // button held and the release reports none, like a real click.
    const auto clickPicture = [](QWidget *picture) {
        const QPointF at(picture->width() / 2.0, picture->height() / 2.0);
        for (const auto &[type, held] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                         std::pair{QEvent::MouseButtonRelease, Qt::NoButton}})
            QCoreApplication::postEvent(picture,
                                        new QMouseEvent(type, at, picture->mapToGlobal(at),
                                                        Qt::LeftButton, held, Qt::NoModifier));
        QCoreApplication::processEvents();
    };
    const struct {
        const char *address;
        QStringList opened;
        QStringList told;
    } cases[] = {
        {"", {}, {QStringLiteral("没有设置在线客服页面的地址（system.ini 的 MessengerPage）。")}},
        {"http://127.0.0.1:9/im", {QStringLiteral("http://127.0.0.1:9/im")}, {}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.address);
        // The address is written before each case, and both pictures are expected to follow it.
        ASSERT_TRUE(WriteSystemValue(QStringLiteral("MessengerPage"),
                                     QString::fromLatin1(each.address)));
        for (TImgBtn *picture : {login.Image6, login.Image7}) {
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(picture->isVisible());
            EXPECT_FALSE(picture->pixmap().isNull());
            m_dialogs.clear();
            // Only the documents opened by this click count, so the list is read from its size
            // before the click.
            const qsizetype before = m_dialogs.openedDocuments().size();
            clickPicture(picture);
            EXPECT_EQ(m_dialogs.openedDocuments().mid(before), each.opened)
                << picture->objectName().toStdString();
            EXPECT_EQ(m_dialogs.texts(), each.told) << picture->objectName().toStdString();
        }
    }
    // Clicking the pictures leaves the login window open.
    EXPECT_TRUE(login.isVisible());
    login.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/login_window_contacts.png"));
}

TEST_F(LoginTest, MissingPasswordOpensTheAccountDialogWhichStoresTheAccount)
{
    // With system.ini removed and PublicConfig reset there is no remembered account, so FormCreate
    // opens the account dialog, which is answered by the handler below.
    QFile::remove(homePath(QStringLiteral("system.ini")));
    PublicConfig = TPublicConfig{};
    m_dialogs.queueModal([](QDialog *dialog) {
        auto *settings = static_cast<Tfdxzhset *>(dialog);
        settings->bsSkinEdit1->setText(DemoAccount);
        settings->edtOldPass->setText(QStringLiteral("demo10001"));
        settings->edtConfirmPass->setText(QStringLiteral("demo10001"));
        settings->bsSkinButton1Click();
        return settings->result();
    });
    TFmLogin login;
    login.FormCreate();
    // After the account is saved the window asks the program to end instead of going on to log in.
    EXPECT_TRUE(login.terminateRequested());
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("保存成功,请重新打开软件。")));
    const IniFile system(homePath(QStringLiteral("system.ini")));
    EXPECT_EQ(system.readString(QStringLiteral("system"), QStringLiteral("Username"), QString()),
              DemoAccount);
    const QString stored =
        system.readString(QStringLiteral("system"), QStringLiteral("Password"), QString());
    // The stored password is not in plain text but decrypts with CipherKey back to the one typed
    // in the dialog.
    EXPECT_FALSE(stored.contains(QStringLiteral("demo10001")));
    EXPECT_EQ(DecryptText(stored, CipherKey()), QStringLiteral("demo10001"));
}

} // namespace

namespace {

TEST_F(LoginTest, WindowListsTheOperatorsOfTheAccount)
{
    TFmLogin login;
    login.FormCreate();
    login.show();
    EXPECT_EQ(login.cboSearchClientType->currentText(), Administrator);
    // The user-name box and the address-endpoint checkbox are hidden in the window as it is shown.
    EXPECT_FALSE(login.edtUserName->isVisible());
    EXPECT_FALSE(login.chkAlertOnStart->isVisible());
    login.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/login_window.png"));
}

// Missing drops the operator table; BrokenPage overwrites the table's root page in the file.
enum class OperatorTableDamage { Missing, BrokenPage };

struct DamagedOperatorsCase {
    const char *name;
    OperatorTableDamage damage;
    // Damaged once the window has listed the operators (one is chosen), or before.
    bool afterTheList;
};

// Tests print the case by its name alone.
void PrintTo(const DamagedOperatorsCase &row, std::ostream *out)
{
    *out << row.name;
}

class DamagedOperatorTable : public LoginTest,
                             public ::testing::WithParamInterface<DamagedOperatorsCase> {
protected:
    // The demo account's folder made as the login makes it, its operator table damaged.
    void damageOperators(OperatorTableDamage damage)
    {
        const QString file = homePath(DemoAccount + QStringLiteral("/netlkt.dll"));
        // Read while the database is open and used only after it is closed, to overwrite the page
        // in the raw file.
        qint64 pageSize = 0;
        qint64 rootPage = 0;
        {
            QSqlDatabase database =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            database.setDatabaseName(file);
            ASSERT_TRUE(database.open());
            QSqlQuery query(database);
            if (damage == OperatorTableDamage::Missing) {
                ASSERT_TRUE(query.exec(QStringLiteral("DROP TABLE czyb")));
            } else {
                // The checkpoint moves pending WAL content into the main file, so the bytes
                // overwritten below are the ones SQLite will read.
                ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
                ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA page_size")) && query.next());
                pageSize = query.value(0).toLongLong();
                ASSERT_TRUE(query.exec(QStringLiteral(
                                "SELECT rootpage FROM sqlite_master WHERE name = 'czyb'"))
                            && query.next());
                rootPage = query.value(0).toLongLong();
            }
            // The query is released before close, and the connection is removed only after the
            // database object leaves the block, so that Qt holds no open handle on it.
            query = QSqlQuery();
            database.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("damage"));
        if (damage == OperatorTableDamage::BrokenPage) {
            // Page 1 holds the file header and schema; requiring a later page keeps the damage
            // confined to the operator table.
            ASSERT_GT(rootPage, 1);
            QFile bytes(file);
            ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
            // SQLite numbers pages from 1, so page N starts at (N - 1) × page size; with 4096-byte
            // pages, root page 3 starts at byte 8192.
            ASSERT_TRUE(bytes.seek((rootPage - 1) * pageSize));
            // A whole page of 0xff bytes makes that page unreadable as a table page.
            bytes.write(QByteArray(pageSize, char(0xff)));
        }
    }
};

// A damaged operator table is said to be one, by the list of the window's show and by every
// attempt, and no attempt counts as a wrong password.
TEST_P(DamagedOperatorTable, IsToldAndCountsNoAttempt)
{
    const DamagedOperatorsCase &row = GetParam();
    // Builds the demo account's folder the same way the login does, so there is a database to
    // damage before any login runs.
    ASSERT_TRUE(database_files::MakeAccountFolder(Session.AppPath, DemoAccount).isEmpty());
    if (!row.afterTheList)
        damageOperators(row.damage);
    // A fatal assertion inside damageOperators only returns from the helper, so the test has to
    // stop here by itself.
    if (HasFatalFailure())
        return;
    const QString told = QStringLiteral("账号数据库已损坏，无法读取操作员");
    // Starting values that the handler must overwrite: -1 and true fail the checks below if the
    // login window is never run.
    int listed = -1;
    QString chosen;
    bool terminated = true;
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *login = static_cast<TFmLogin *>(dialog);
        login->show();
        QCoreApplication::processEvents();
        // With the table damaged beforehand, the box lists nothing; when it is damaged afterwards,
        // the operators were already listed.
        listed = login->cboSearchClientType->count();
        chosen = login->cboSearchClientType->currentText();
        if (row.afterTheList)
            damageOperators(row.damage);
        // Four attempts: one more than the wrong passwords that end the program.
        for (int attempt = 0; attempt < 4; ++attempt) {
            login->Edit2->setText(QString());
            // Enter in the password box: "登录" stays disabled after a stopped attempt.
            QCoreApplication::postEvent(login->Edit2, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return,
                                                                    Qt::NoModifier));
            QCoreApplication::processEvents();
        }
        terminated = login->terminateRequested();
        return int(QDialog::Rejected);
    });
    setLoginProcedure(RunLoginWindow);
    TFmMain window;
    window.FormCreate();
    EXPECT_FALSE(window.loginAccepted());
    // A damaged operator table is reported, but unlike an unusable database it does not end the
    // program as a failure.
    EXPECT_FALSE(loginFailedFatally());
    if (row.afterTheList)
        EXPECT_GE(listed, 1);
    else
        EXPECT_EQ(listed, 0);
    EXPECT_EQ(chosen, row.afterTheList ? Administrator : QString());
    const QStringList texts = m_dialogs.texts();
    int damagedTold = 0;
    for (const QString &text : texts)
        damagedTold += text.startsWith(told) ? 1 : 0;
    // Once by the list, when it is damaged by then, and once by each attempt.
    EXPECT_EQ(damagedTold, row.afterTheList ? 4 : 5) << texts.join(u'|').toStdString();
    // Neither wrong-password message appears, so none of the four attempts was counted.
    EXPECT_FALSE(texts.contains(QStringLiteral("操作员密码错误，请重试！")));
    EXPECT_FALSE(texts.contains(QStringLiteral("操作员密码错误输入超过三次，软件自动关闭！")));
    EXPECT_FALSE(terminated);
    EXPECT_FALSE(m_module->connClient.connected());
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedOperatorTable,
    ::testing::Values(
        DamagedOperatorsCase{"MissingTable", OperatorTableDamage::Missing, false},
        DamagedOperatorsCase{"BrokenPage", OperatorTableDamage::BrokenPage, false},
        DamagedOperatorsCase{"BrokenPageAfterTheList", OperatorTableDamage::BrokenPage, true}),
    [](const ::testing::TestParamInfo<DamagedOperatorsCase> &info) {
        // Test names come from the case's name field, e.g.
        // Damage/DamagedOperatorTable.IsToldAndCountsNoAttempt/BrokenPage.
        return std::string(info.param.name);
    });

// A login that cannot use the account database ends the program with a failure; one that the
// user closes does not.
TEST_F(LoginTest, AnUnusableAccountDatabaseIsAFailedEnd)
{
    setLoginProcedure(RunLoginWindow);
    // The first run: the window is shown and then closed by the user, which must not count as a
    // fatal failure.
    m_dialogs.queueModal([](QDialog *dialog) {
        dialog->show();
        QCoreApplication::processEvents();
        return int(QDialog::Rejected);
    });
    {
        TFmMain window;
        window.FormCreate();
        EXPECT_FALSE(window.loginAccepted());
        EXPECT_FALSE(loginFailedFatally());
    }

    // The second run: the account folder is made, and then its first database is overwritten
    // below.
    ASSERT_TRUE(database_files::MakeAccountFolder(Session.AppPath, DemoAccount).isEmpty());
    QFile file(homePath(DemoAccount + QStringLiteral("/netlkt.dll")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // 8192 bytes of 'x' replace the start of the file, including the SQLite header, so the
    // database cannot be opened at all.
    file.write(QByteArray(8192, 'x'));
    file.close();
    setLoginProcedure(RunLoginWindow);
    m_dialogs.queueModal([](QDialog *dialog) {
        auto *login = static_cast<TFmLogin *>(dialog);
        login->show();
        QCoreApplication::processEvents();
        // Showing the window is enough here: the login gives up on its own, and its result is
        // returned unchanged.
        return login->result();
    });
    TFmMain window;
    window.FormCreate();
    EXPECT_FALSE(window.loginAccepted());
    EXPECT_TRUE(loginFailedFatally());
    // The final message is the announcement that the program will exit because the account
    // database cannot be used.
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("账号数据库无法使用，程序将退出。")))
        << m_dialogs.lastText().toStdString();
}

} // namespace
