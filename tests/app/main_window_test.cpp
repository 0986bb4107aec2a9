/*
 * Drives the main window of the program through its start-up, login, options, member-area lock,
 * closing routes, skins and system switches, and checks what each leaves in the ini files, the
 * session globals and the shown widgets. MainWindowTest installs a login procedure and a toast
 * hook in the shared Services() before any window exists, so every FormCreate in these tests logs
 * in the same way unless a test swaps the procedure. Dialog texts are read back through m_dialogs
 * from HomeFixture. The last suite uses a database fixture to check the custom field menu built
 * from the account's table.
 */
#include "app/custom_field_menu.h"
#include "app/login_seam.h"
#include "app/TFmMain.h"
#include "core/ini_file.h"
#include "core/main_window_services.h"
#include "core/public_config.h"
#include "core/sms_config.h"
#include "data/password_hash.h"
#include "tests/support/database_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Fixture for a logged-in operator on account v100 with a normal balance of 5000 and a trigger
// balance of 1999, so one low-balance toast is expected at start.
class MainWindowTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // Collects each toast as "title|text" so tests can compare one string instead of a title
        // and a text apart.
        Services().ShowToast = [this](const QString &title, const QString &text, int) {
            m_toasts.append(title + u'|' + text);
        };
        // The account's folder under the home path must exist before config.ini can be written
        // below it.
        QDir().mkpath(homePath(QStringLiteral("v100")));
        // Replaces the real login with one that always accepts and fills the session and account
        // globals that FormCreate reads next.
        setLoginProcedure([](TFmMain *) {
            Session.SmsAccount = QStringLiteral("v100");
            Session.SmsPassword = QStringLiteral("secret");
            Session.CurrentOperator = QStringLiteral("系统管理员");
            Account.SmsBalance = 5000;
            Account.TriggerSmsBalance = 1999;
            return true;
        });
    }

    void TearDown() override
    {
        // Dropped so that a login procedure left by one test, which may capture that test's state,
        // never reaches the next.
        setLoginProcedure(nullptr);
        HomeFixture::TearDown();
    }

    QStringList m_toasts;
};

TEST_F(MainWindowTest, ShowsEveryPageAndMenuUnderItsName)
{
    TFmMain window;
    window.FormCreate();
    ASSERT_TRUE(window.loginAccepted());
    window.show();
    EXPECT_TRUE(Session.SessionStarted);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("QuenlowCRM管理系统")));

    // The expected object name and tab caption of each page in tab order; the spaces inside some
    // captions are part of the text compared.
    const std::pair<const char *, const char16_t *> pages[] = {
        {"bsSkinTabSheet1", u"    会员消费    "}, {"bsSkinTabSheet2", u"    来电管理    "},
        {"bsSkinTabSheet3", u"    短信管理    "}, {"bsSkinTabSheet27", u"    网语信管理  "},
        {"bsSkinTabSheet4", u"    会员管理    "}, {"bsSkinTabSheet7", u"商品管理"},
        {"bsSkinTabSheet11", u"事件提醒"},         {"bsSkinTabSheet5", u"统计管理"},
        {"bsSkinTabSheet8", u"系统公告"},          {"bsSkinTabSheet6", u"    系统管理    "},
    };
    auto *pageControl = window.findChild<QTabWidget *>(QStringLiteral("bsSkinPageControl1"));
    ASSERT_NE(pageControl, nullptr);
    ASSERT_EQ(pageControl->count(), 10);
    // The count is asserted as 10 above, so indexing pages by the tab index stays in range.
    for (int index = 0; index < 10; ++index) {
        EXPECT_EQ(pageControl->widget(index)->objectName(),
                  QString::fromLatin1(pages[index].first));
        EXPECT_EQ(pageControl->tabText(index), QString::fromUtf16(pages[index].second));
    }
    EXPECT_EQ(pageControl->currentWidget()->objectName(), QStringLiteral("bsSkinTabSheet1"));

    // Only the presence of these actions is checked, by object name; the names are used as they
    // stand in the window.
    for (const char *name : {"N37", "N31", "N30", "N27", "N28", "actSkin0", "actSkin9"})
        EXPECT_NE(window.findChild<QAction *>(QString::fromLatin1(name)), nullptr) << name;
    QStringList menus;
    for (QAction *action : window.menuBar()->actions())
        menus.append(action->text());
    EXPECT_EQ(menus, (QStringList{QStringLiteral("系统"), QStringLiteral("查看"),
                                  QStringLiteral("功能导航"), QStringLiteral("帐号管理"),
                                  QStringLiteral("帮助")}));
    EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("pnlUserInfo"))
                    ->text()
                    .endsWith(QStringLiteral("系统管理员")));

    // A balance of exactly 5000 warns nothing; a trigger balance below 2000 does.
    ASSERT_EQ(m_toasts.size(), 1);
    EXPECT_TRUE(m_toasts.first().startsWith(QStringLiteral("温馨提示|您的触发短信余额目前为：1999条！")));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("bsSkinURLEdit7"))->text(),
              QStringLiteral(" 会员到期（0人）(7   天)"));
    // The wxfile folder is created at start and must give the group and others neither read nor
    // search access, so only the owner bits may be set.
    EXPECT_TRUE(QDir(homePath(QStringLiteral("wxfile"))).exists());
    EXPECT_EQ(QFile::permissions(homePath(QStringLiteral("wxfile")))
                  & (QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                     | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    // The first show maximises the window, whatever size it had.
    EXPECT_TRUE(window.isMaximized());
    // No voice-box layer: the program runs on and says so.
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("打开设备失败")));

    // Resized after the checks only to give the saved screenshot a fixed size.
    window.resize(1024, 700);
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window.png"));
}

// The caption names the service number of the settings, and no label without one.
TEST_F(MainWindowTest, CaptionCarriesTheServiceNumbersOfTheSettings)
{
    // Each row pairs a ServiceHotline value with the full caption expected; an empty or blank
    // value gives the bare name, and a real one adds 46 ideographic spaces (U+3000) and the
    // hotline label.
    const struct {
        const char *hotline;
        QString caption;
    } cases[] = {
        {"400-800-1234", QStringLiteral("QuenlowCRM管理系统") + QString(46, QChar(0x3000))
                             + QStringLiteral("服务热线：400-800-1234")},
        {"", QStringLiteral("QuenlowCRM管理系统")},
        {"   ", QStringLiteral("QuenlowCRM管理系统")},
    };
    // Each row rewrites system.ini before a new window is created, so every caption is built from
    // that row's value at FormCreate.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.hotline);
        IniFile system(homePath(QStringLiteral("system.ini")));
        system.writeString(QStringLiteral("system"), QStringLiteral("ServiceHotline"),
                           QString::fromLatin1(row.hotline));
        system.updateFile();
        TFmMain window;
        window.FormCreate();
        EXPECT_EQ(window.windowTitle().toStdString(), row.caption.toStdString());
    }
}

// With a login that refuses, FormCreate must return before the session starts and before the
// window is shown.
TEST_F(MainWindowTest, RefusedLoginStopsBeforeTheSession)
{
    // This procedure replaces the one from SetUp; TearDown clears it again.
    setLoginProcedure([](TFmMain *) { return false; });
    TFmMain window;
    window.FormCreate();
    EXPECT_FALSE(window.loginAccepted());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(Session.SessionStarted);
}

TEST_F(MainWindowTest, OptionsAreSavedAndReadBackAtTheNextStart)
{
    {
        // Scoped so the window is destroyed and the files written before they are read back.
        TFmMain window;
        window.FormCreate();
        window.show();
        // Granting right 41 is what lets the save go through; without it the save is refused, as
        // the next test shows.
        Session.OperatorRights[41] = true;
        window.chkMinimizeToTray->setChecked(true);
        window.chkAutoRcvMsg->setChecked(true);
        window.edtRcvMsgInterval->setValue(12);
        window.bsSkinCheckRadioBox2->setChecked(true);
        window.chkStartWhenOSBoot->setChecked(true);
        window.btnSaveConfig->click();
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("设置保存成功。"));
    }
    IniFile config(homePath(QStringLiteral("v100/config.ini")));
    EXPECT_EQ(config.readInteger(QStringLiteral("system"), QStringLiteral("ReceiveMsgInterval"), 0),
              12);
    EXPECT_TRUE(PublicConfig.IsAutoStart());

    // SmsConfig is reset and reloaded from the file by the new login, so the second window can
    // only show the saved values by reading them back from config.ini.
    SmsConfig = TSMSConfig{};
    setLoginProcedure([](TFmMain *) {
        SmsConfig.LoadFromFile(Session.AppPath + QStringLiteral("v100/config.ini"));
        return true;
    });
    TFmMain again;
    again.FormCreate();
    EXPECT_TRUE(again.chkMinimizeToTray->isChecked());
    EXPECT_TRUE(again.chkAutoRcvMsg->isChecked());
    EXPECT_EQ(again.edtRcvMsgInterval->value(), 12);
    EXPECT_TRUE(again.bsSkinCheckRadioBox2->isChecked());
    EXPECT_TRUE(again.chkStartWhenOSBoot->isChecked());
}

// No right is granted here, so the save must be refused and config.ini must not be created.
TEST_F(MainWindowTest, SavingOptionsNeedsItsRightOnceTheSessionRuns)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    window.edtRcvMsgInterval->setValue(30);
    window.btnSaveConfig->click();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限管理设置，请联系管理。"));
    EXPECT_FALSE(QFile::exists(homePath(QStringLiteral("v100/config.ini"))));
}

// Counts starts in RunTimes; autostart is registered only when the count reaches 2, not on the
// first start.
TEST_F(MainWindowTest, StartCounterRegistersTheAutoStartOnTheSecondStart)
{
    { TFmMain first; first.FormCreate(); }
    IniFile afterFirst(homePath(QStringLiteral("system.ini")));
    EXPECT_EQ(afterFirst.readInteger(QStringLiteral("system"), QStringLiteral("RunTimes"), -1), 1);
    EXPECT_FALSE(PublicConfig.IsAutoStart());
    { TFmMain second; second.FormCreate(); }
    IniFile afterSecond(homePath(QStringLiteral("system.ini")));
    EXPECT_EQ(afterSecond.readInteger(QStringLiteral("system"), QStringLiteral("RunTimes"), -1),
              2);
    EXPECT_TRUE(PublicConfig.IsAutoStart());
}

TEST_F(MainWindowTest, MemberAreaStaysLockedUntilTheRightPassword)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    // The password goes to system.ini under hyglmm, and the check that follows shows it is not
    // stored as the plain digits.
    window.write_hyglmm(QStringLiteral("8866"));
    IniFile system(homePath(QStringLiteral("system.ini")));
    EXPECT_FALSE(system.readString(QStringLiteral("system"), QStringLiteral("hyglmm"), QString())
                     .contains(QStringLiteral("8866")));
    MainWindowState.MemberAreaLockOn = true;
    // The prompt answers in turn: a wrong password on the first entry to the page, then the right
    // one on the second.
    QStringList answers = {QStringLiteral("1234"), QStringLiteral("8866")};
    Services().PromptMemberAreaPassword = [&]() -> std::optional<QString> {
        return answers.takeFirst();
    };
    QWidget *memberPage = window.page(QStringLiteral("bsSkinTabSheet4"));

    // Switching to the member page asks for the password; the wrong answer leaves the page
    // disabled and the cover panel Panel5 shown.
    window.bsSkinPageControl1->setCurrentWidget(memberPage);
    EXPECT_FALSE(memberPage->isEnabled());
    EXPECT_TRUE(window.Panel5->isVisible());
    EXPECT_TRUE(MainWindowState.MemberAreaLocked);

    // Leaving the page first is needed so that selecting it again counts as a new entry and asks
    // again.
    window.bsSkinPageControl1->setCurrentIndex(0);
    window.bsSkinPageControl1->setCurrentWidget(memberPage);
    EXPECT_TRUE(memberPage->isEnabled());
    EXPECT_FALSE(window.Panel5->isVisible());
    EXPECT_FALSE(MainWindowState.MemberAreaLocked);

    // This button locks the area again without leaving the page.
    window.bsSkinXFormButton10->click();
    EXPECT_TRUE(MainWindowState.MemberAreaLocked);
    EXPECT_FALSE(memberPage->isEnabled());
}

// Five routes are taken: the N37 menu action, two buttons, the tray menu's first action and
// close(); each must call FormCloseQuery once.
TEST_F(MainWindowTest, EveryWayOfClosingReachesTheOneEntry)
{
    int asked = 0;
    // Returning false refuses every close, so the window must still be visible after all five
    // attempts.
    Services().FormCloseQuery = [&](QWidget &) {
        ++asked;
        return false;
    };
    TFmMain window;
    window.FormCreate();
    window.show();
    window.N37->trigger();
    window.bsSkinButton112->click();
    window.bsSkinSpeedButton13->click();
    window.bsTrayIcon1->contextMenu()->actions().first()->trigger();
    window.close();
    EXPECT_EQ(asked, 5);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, SkinChangeWrapsAndIsRemembered)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    // Index 9 is the last skin, so stepping to the next skin with bsSkinButton10 wraps to 0 and
    // checks the first skin action.
    window.actSkins[9]->trigger();
    EXPECT_EQ(SmsConfig.skinindex, 9);
    window.bsSkinButton10->click();
    EXPECT_EQ(SmsConfig.skinindex, 0);
    EXPECT_TRUE(window.actSkins[0]->isChecked());
}

TEST_F(MainWindowTest, CaptionNamesTheProgramOnce)
{
    TFmMain window;
    window.FormCreate();
    // The window system adds the display name to a caption that does not end with it.
    QString shown = window.windowTitle();
    // Adds the display name as the window system would, so the count below sees the caption the
    // user sees; an empty display name adds nothing.
    const QString displayName = QGuiApplication::applicationDisplayName();
    if (!displayName.isEmpty() && !shown.endsWith(displayName))
        shown += QStringLiteral(" — ") + displayName;
    EXPECT_EQ(shown.count(QStringLiteral("QuenlowCRM管理系统")), 1) << shown.toStdString();
}

TEST_F(MainWindowTest, DarkSkinShowsLightText)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    window.actSkins[9]->trigger();
    window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet6")));
    for (QWidget *widget : std::initializer_list<QWidget *>{
             window.chkMinimizeToTray, window.lblAppname, window.pnlTime}) {
        widget->ensurePolished();
        // QColor lightness runs from 0 to 255, so above 180 means light text on the dark skin,
        // checked after polishing so the skin's palette is applied.
        EXPECT_GT(widget->palette().color(widget->foregroundRole()).lightness(), 180)
            << qPrintable(widget->objectName());
    }
    window.resize(1024, 700);
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_dark.png"));
}

// One way to make an options save fail: the file path to block and the text the error dialog must
// contain.
struct FailedSave {
    const char *name;
    // Makes the write fail: a folder where the file should be.
    const char *blocked;
    const char *reported;
};

// Parameterised form of MainWindowTest, so each FailedSave runs with the same login and hooks.
class OptionsSaveFailure : public MainWindowTest,
                           public ::testing::WithParamInterface<FailedSave> {};

TEST_P(OptionsSaveFailure, SaysWhatFailedAndKeepsTheOldValue)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    Session.OperatorRights[41] = true;
    const QString blocked = homePath(QString::fromLatin1(GetParam().blocked));
    // Any existing file is removed first, since mkpath leaves a file in place and the path must
    // become a folder.
    QFile::remove(blocked);
    ASSERT_TRUE(QDir().mkpath(blocked));
    // Both a config value and the autostart switch are changed, so each blocked file has a value
    // whose save it stops.
    window.edtRcvMsgInterval->setValue(17);
    window.chkStartWhenOSBoot->setChecked(true);
    window.btnSaveConfig->click();
    EXPECT_FALSE(m_dialogs.wasShown(QStringLiteral("设置保存成功。")));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("错误"));
    EXPECT_TRUE(m_dialogs.lastText().contains(QString::fromLatin1(GetParam().reported)))
        << m_dialogs.lastText().toStdString();
    // A failed config.ini write must leave neither SmsConfig nor the spin box at the new interval.
    if (QString::fromLatin1(GetParam().blocked).contains(QStringLiteral("config.ini"))) {
        EXPECT_NE(SmsConfig.ReceiveMsgInterval, 17);
        EXPECT_NE(window.edtRcvMsgInterval->value(), 17);
    }
    // A failed autostart file write must turn the switch back off.
    if (QString::fromLatin1(GetParam().blocked).contains(QStringLiteral("autostart"))) {
        EXPECT_FALSE(window.chkStartWhenOSBoot->isChecked());
    }
}

// The test names come from the name field of each case, such as SystemIni.
INSTANTIATE_TEST_SUITE_P(
    Files, OptionsSaveFailure,
    ::testing::Values(FailedSave{"SystemIni", "system.ini", "system.ini"},
                      FailedSave{"AccountConfig", "v100/config.ini", "v100/config.ini"},
                      FailedSave{"Autostart", ".config/autostart/QuenlowSMS.desktop",
                                 "QuenlowSMS.desktop"}),
    [](const ::testing::TestParamInfo<FailedSave> &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, MemberAreaPasswordThatCannotBeWrittenIsNotReportedAsSet)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    QFile::remove(homePath(QStringLiteral("system.ini")));
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("system.ini"))));
    m_dialogs.queueInput(QStringLiteral("8866"));
    // Unchecked first so that the click always turns the switch on and asks for the password,
    // which queueInput supplies.
    window.bsSkinCheckRadioBox3->setChecked(false);
    window.bsSkinCheckRadioBox3->click();
    EXPECT_FALSE(m_dialogs.wasShown(QStringLiteral("设置管理会员密码成功！")));
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("system.ini")));
    // The password in memory stays empty when system.ini cannot take it.
    EXPECT_TRUE(MainWindowState.MemberAreaPassword.isEmpty());
}

TEST_F(MainWindowTest, DamagedMemberAreaPasswordKeepsTheAreaLocked)
{
    IniFile system(homePath(QStringLiteral("system.ini")));
    // A value that cannot be a stored password hash, so reading it at start must report it once
    // and keep the lock.
    system.writeString(QStringLiteral("system"), QStringLiteral("hyglmm"), QStringLiteral("*#?"));
    system.updateFile();
    MainWindowState.MemberAreaLockOn = true;
    // The prompt answers with an empty text, which must not open the area.
    Services().PromptMemberAreaPassword = []() -> std::optional<QString> { return QString(); };
    TFmMain window;
    window.FormCreate();
    // Set again after FormCreate so that the lock is on at the first show, whatever FormCreate set
    // it to.
    MainWindowState.MemberAreaLockOn = true;
    window.show();
    // Exactly one dialog may ask for the password to be set again, however often the stored value
    // is read.
    EXPECT_EQ(m_dialogs.texts().filter(QStringLiteral("重新设置")).size(), 1);
    QWidget *memberPage = window.page(QStringLiteral("bsSkinTabSheet4"));
    window.bsSkinPageControl1->setCurrentWidget(memberPage);
    EXPECT_FALSE(memberPage->isEnabled());
    EXPECT_TRUE(MainWindowState.MemberAreaLocked);

    // Setting it again needs no old password, only the settings right.
    Session.OperatorRights[41] = true;
    // The new password is entered through the queued input, without the old one being asked first.
    m_dialogs.queueInput(QStringLiteral("2468"));
    window.bsSkinCheckRadioBox3->setChecked(false);
    window.bsSkinCheckRadioBox3->click();
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("设置管理会员密码成功！")));
    // The stored value must be a hash that VerifyPassword accepts for the new password.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("2468"), MainWindowState.MemberAreaPassword));
}

TEST_F(MainWindowTest, SystemSwitchesAreReadAtTheFirstShowAndWritten)
{
    IniFile system(homePath(QStringLiteral("system.ini")));
    // The three keys map to HidePurchasePrice, AutoUpgradeByPoints and NoPointsSystem in the state
    // the first show reads.
    for (const char *key : {"sjj", "zdsj", "syjf"})
        system.writeString(QStringLiteral("system"), QString::fromLatin1(key), QStringLiteral("1"));
    system.updateFile();
    TFmMain window;
    window.FormCreate();
    window.show();
    EXPECT_TRUE(MainWindowState.HidePurchasePrice);
    EXPECT_TRUE(MainWindowState.AutoUpgradeByPoints);
    EXPECT_TRUE(MainWindowState.NoPointsSystem);

    // Each write returns true on success and changes both the state in memory and the key in
    // system.ini; write_shoujj writes the key sjj.
    EXPECT_TRUE(window.write_shoujj(QStringLiteral("0")));
    EXPECT_TRUE(window.write_zdsj(QStringLiteral("0")));
    EXPECT_TRUE(window.write_syjf(QStringLiteral("0")));
    EXPECT_TRUE(window.write_xszl(QStringLiteral("1")));
    EXPECT_TRUE(window.SaveReceiptPrinterName(QStringLiteral("POS-58")));
    EXPECT_FALSE(MainWindowState.HidePurchasePrice || MainWindowState.AutoUpgradeByPoints
                 || MainWindowState.NoPointsSystem);
    EXPECT_EQ(MainWindowState.PrinterSettings.ReceiptPrinterName, QStringLiteral("POS-58"));
    const IniFile written(homePath(QStringLiteral("system.ini")));
    // The file is read again through a fresh IniFile, so the values checked are those on disk.
    for (const auto &[key, value] : {std::pair{"sjj", "0"}, std::pair{"zdsj", "0"},
                                     std::pair{"syjf", "0"}, std::pair{"xszl", "1"},
                                     std::pair{"print_name", "POS-58"}}) {
        EXPECT_EQ(written.readString(QStringLiteral("system"), QString::fromLatin1(key), QString()),
                  QString::fromLatin1(value))
            << key;
    }

    // A write that fails keeps the value in force.
    QFile::remove(homePath(QStringLiteral("system.ini")));
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("system.ini"))));
    // With system.ini blocked by a folder the write returns false, shows an error and leaves the
    // flag at its earlier value.
    EXPECT_FALSE(window.write_shoujj(QStringLiteral("1")));
    EXPECT_FALSE(MainWindowState.HidePurchasePrice);
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("错误"));
}

TEST_F(MainWindowTest, StaffAndReceiptCommandsCheckTheirRightsFirst)
{
    int employees = 0;
    int receipts = 0;
    Services().OpenEmployeeList = [&](QWidget &) { ++employees; };
    Services().OpenReceiptPrinterSettings = [&](QWidget &) { ++receipts; };
    TFmMain window;
    window.FormCreate();
    window.show();
    // The staff button is shown even without the right; the refusal comes only when it is clicked.
    EXPECT_FALSE(window.bsSkinButton138->isHidden());
    window.bsSkinButton138->click();
    window.bsSkinButton58->click();
    EXPECT_EQ(employees + receipts, 0);
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("您没有权限进行员工管理，请联系管理员。")));
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("您没有权限管理小票打印设置，请联系管理。")));
    // Once rights 37 and 38 are granted, each command opens its form exactly once.
    Session.OperatorRights[37] = true;
    Session.OperatorRights[38] = true;
    window.bsSkinButton138->click();
    window.bsSkinButton58->click();
    EXPECT_EQ(employees, 1);
    EXPECT_EQ(receipts, 1);
}

} // namespace

namespace {

// Runs on the database fixture, whose module gives direct SQL access to the account's tables.
class MainWindowDataTest : public DatabaseFixture {};

TEST_F(MainWindowDataTest, CustomFieldMenuListsTheFieldsOfTheAccount)
{
    m_module->OpenDatabases();
    // The field name is stored with spaces around it and a single quote inside, so the menu must
    // trim it and survive the quote.
    m_module->ExecSql(QStringLiteral("insert into zdy (mc) values (?)"),
                      {QStringLiteral(" 车牌'号 ")});
    QMenu menu;
    BuildCustomFieldMenu(&menu);
    QStringList captions;
    for (QAction *action : menu.actions())
        captions.append(action->text());
    EXPECT_TRUE(captions.contains(QStringLiteral("车牌'号")));
    QString chosen;
    Services().FieldMenuClick = [&](const QString &field) { chosen = field; };
    // The field's action is taken to be the last one in the menu, and its click hands the trimmed
    // name to the FieldMenuClick hook.
    menu.actions().last()->trigger();
    EXPECT_EQ(chosen, QStringLiteral("车牌'号"));
    // Restores the hooks so that the FieldMenuClick lambda, which holds a reference to the local
    // chosen, is not left behind.
    ResetMainWindowServices();
}

} // namespace
