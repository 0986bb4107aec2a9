/*
 * Covers the program's start: a refused login, the home folder and command-line parameters, the
 * single-instance lock shared by SingleInstance objects and by two real processes on one home, and
 * bringing the window that is up to the front on a second start. SecondStart runs
 * expectBroughtForward for each ForwardCase row. It does so either over a main window created with
 * an accepting login, or over the real login window shown from a queued modal handler. Tests that
 * create a window set a login procedure before FormCreate and clear it right after.
 */
#include "app/login_seam.h"
#include "app/single_instance.h"
#include "app/TFmLogin.h"
#include "app/TFmMain.h"
#include "app/window_forward.h"
#include "core/app_path.h"
#include "core/private_files.h"
#include "core/sms_config.h"
#include "data/database_files.h"
#include "tests/support/hang_guard.h"
#include "tests/support/home_fixture.h"
#include "tests/support/telvoro_process.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include <memory>
#include <ostream>

namespace {

using StartUp = HomeFixture;

// FormCreate calls the login procedure exactly once; on refusal the window is never shown, though
// its title is already set.
TEST_F(StartUp, RefusedLoginNeverShowsTheMainWindow)
{
    int logins = 0;
    setLoginProcedure([&](TFmMain *) {
        ++logins;
        return false;
    });
    TFmMain window;
    window.FormCreate();
    setLoginProcedure(nullptr);
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(window.loginAccepted());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("QuenlowCRM管理系统")));
}

// --home and its value become the app path with a slash appended, and they are dropped from the
// parameters; the rest pass through with their case kept, so telvoro --home home d leaves just d.
TEST_F(StartUp, HomeFolderAndParameters)
{
    const QString home = homePath(QStringLiteral("a/b"));
    const QStringList arguments = {QStringLiteral("telvoro"), QStringLiteral("--home"), home,
                                   QStringLiteral("d")};
    EXPECT_EQ(ResolveAppPath(arguments), home + u'/');
    EXPECT_EQ(ProgramParameters(arguments), QStringList{QStringLiteral("d")});
    EXPECT_EQ(ProgramParameters({QStringLiteral("telvoro"), QStringLiteral("D")}).first(),
              QStringLiteral("D"));

    // The private folder must give its owner write access and leave every group and other
    // permission bit clear.
    ASSERT_TRUE(MakePrivateFolder(home));
    const QFileDevice::Permissions permissions = QFile::permissions(home);
    EXPECT_TRUE(permissions.testFlag(QFileDevice::WriteOwner));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(permissions & others, QFileDevice::Permissions());
}

TEST_F(StartUp, SecondInstanceAsksTheFirstToComeForward)
{
    SingleInstance first(Session.AppPath);
    ASSERT_TRUE(first.acquire());
    bool raised = false;
    first.setRaiseHandler([&] { raised = true; });

    SingleInstance second(Session.AppPath);
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.askRunningToRaise());
    // The raise request is handled through this process's event loop, so the loop is pumped in
    // slices of up to 50 ms until the handler runs or the hang guard's time runs out.
    QDeadlineTimer deadline(HangGuardMilliseconds);
    while (!raised && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(raised);
}

TEST_F(StartUp, TwoProcessesOnOneHomeLeaveOneRunning)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QStringList arguments = {QStringLiteral("--home"), Session.AppPath};

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(TELVORO_BINARY), arguments);
    ASSERT_TRUE(first.waitForStarted(HangGuardMilliseconds));
    // The first instance holds its lock once it is ready to answer.
    QDeadlineTimer ready(HangGuardMilliseconds);
    // Waiting up to 50 ms for the first process to finish serves as the poll interval and ends
    // early if it exits; the assert that follows then reports its error output.
    while (!QFile::exists(homePath(QStringLiteral("Quenlowcl.lock"))) && !ready.hasExpired())
        first.waitForFinished(50);
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().constData();

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(TELVORO_BINARY), arguments);
    // The second process must leave by itself, normally and with code 0, while the first is still
    // running half a second later.
    EXPECT_TRUE(second.waitForFinished(HangGuardMilliseconds));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_FALSE(first.waitForFinished(500));
    EXPECT_EQ(first.state(), QProcess::Running);
    EndTelvoro(first, Session.AppPath);
}

// One row of the bring-forward cases; name labels the generated test and is what PrintTo prints.
struct ForwardCase {
    const char *name;
    // The main window is shown; otherwise only the login window is up.
    bool mainWindow;
    bool minimised;
    // "最小化时隐藏到系统托盘" is on: the minimised main window hides, only its tray icon is left.
    bool toTray = false;
    bool maximised = false;
};

void PrintTo(const ForwardCase &row, std::ostream *out)
{
    *out << row.name;
}

class SecondStart : public StartUp, public ::testing::WithParamInterface<ForwardCase> {
protected:
    // Another window in front of `window` (or `window` minimised), then a second start: the
    // window comes to the front.
    void expectBroughtForward(QWidget &window)
    {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; },
                                    HangGuardMilliseconds));
        // Minimising before the lock is taken means the bring-forward has to restore the window;
        // with the tray option set, the test also waits until the window hides.
        if (GetParam().minimised)
            window.showMinimized();
        if (GetParam().toTray) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); },
                                        HangGuardMilliseconds));
        }
        // Both instances live in this process. The first answers with BringProgramWindowForward,
        // and the window must then become active, unminimised and visible, and it must be
        // maximised only when the row asks for it.
        SingleInstance first(Session.AppPath);
        ASSERT_TRUE(first.acquire());
        first.setRaiseHandler(BringProgramWindowForward);
        SingleInstance second(Session.AppPath);
        EXPECT_FALSE(second.acquire());
        EXPECT_TRUE(second.askRunningToRaise());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; },
                                    HangGuardMilliseconds));
        EXPECT_FALSE(window.isMinimized());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.isMaximized(), GetParam().maximised);
    }
};

TEST_P(SecondStart, BringsTheWindowThatIsUpForward)
{
    const ForwardCase &row = GetParam();
    if (row.mainWindow) {
        setLoginProcedure([](TFmMain *) { return true; });
        TFmMain window;
        window.FormCreate();
        setLoginProcedure(nullptr);
        // The tray option and a visible tray icon make the minimise in expectBroughtForward hide
        // the window; once brought forward, it must no longer count as hidden in the tray.
        if (row.toTray) {
            SmsConfig.MinimizeTotray = true;
            window.bsTrayIcon1->setVisible(true);
        }
        if (row.maximised)
            window.showMaximized();
        else
            window.show();
        expectBroughtForward(window);
        EXPECT_FALSE(window.hiddenInTray());
        return;
    }
    // The real login window, modal over the main window that is not shown yet. No account is
    // remembered: its account dialog comes first and is closed.
    setLoginProcedure(RunLoginWindow);
    // Modal handlers are taken in order. The first rejects the account dialog. The second must
    // receive the TFmLogin; it shows it, runs the checks and rejects it, so the main window is
    // never shown.
    m_dialogs.queueModal([](QDialog *) { return int(QDialog::Rejected); });
    bool shown = false;
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *login = qobject_cast<TFmLogin *>(dialog);
        EXPECT_TRUE(login);
        if (!login)
            return int(QDialog::Rejected);
        login->show();
        shown = true;
        expectBroughtForward(*login);
        return int(QDialog::Rejected);
    });
    TFmMain window;
    window.FormCreate();
    setLoginProcedure(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(window.isVisible());
}

// The tray rows are also minimised, since hiding to the tray follows a minimise; the last row is
// maximised as well and must come back maximised.
INSTANTIATE_TEST_SUITE_P(
    Windows, SecondStart,
    ::testing::Values(ForwardCase{"LoginWindowBehindAnother", false, false},
                      ForwardCase{"LoginWindowMinimised", false, true},
                      ForwardCase{"MainWindowBehindAnother", true, false},
                      ForwardCase{"MainWindowMinimised", true, true},
                      ForwardCase{"MainWindowHiddenInTray", true, true, true},
                      ForwardCase{"MaximisedMainWindowHiddenInTray", true, true, true, true}),
    [](const ::testing::TestParamInfo<ForwardCase> &info) { return std::string(info.param.name); });

} // namespace
