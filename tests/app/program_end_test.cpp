// How the program ends: on a termination signal, in the login window and in the main window,
// and at a start on a home folder it cannot write. The real program, offscreen.
#include "app/exit_sequence.h"
#include "app/process_end.h"
#include "app/single_instance.h"
#include "app/termination_signals.h"
#include "app/TFmMain.h"
#include "core/backup_schedule.h"
#include "core/ini_file.h"
#include "core/main_window_services.h"
#include "tests/support/database_fixture.h"
#include "tests/support/held_database.h"
#include "tests/support/home_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/provider-sim/demo_config.h"
#include "tools/provider-sim/provider_simulator.h"
#include "tests/support/as_nobody.h"
#include "tests/support/hang_guard.h"
#include "tests/support/shared_folder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Section = QStringLiteral("system");
constexpr uid_t Nobody = 65534;

// The paths below a folder, relative to it, that match one of the name patterns.
QStringList entriesBelow(const QString &folder, const QStringList &patterns = {})
{
    QStringList found;
    QDirIterator entries(folder, patterns, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                               | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        found << QDir(folder).relativeFilePath(entries.next());
    return found;
}

// A folder tree of the test's own: the program's home, and its temporary, runtime and
// settings folders, so that whatever the program leaves there is seen.
class ProgramFolders {
public:
    ProgramFolders() { makeFolders(); }
    // Below the given folder instead of the temp folder.
    explicit ProgramFolders(const QString &below) : m_root(below + QStringLiteral("/program-XXXXXX"))
    {
        makeFolders();
    }

    bool isValid() const { return m_root.isValid(); }
    QString path(const QString &relative) const { return m_root.path() + u'/' + relative; }
    QString home() const { return path(QStringLiteral("home/")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        return environment;
    }

    // What a running program leaves in its folders when it does not end cleanly.
    QStringList leftBehind() const
    {
        QStringList left;
        for (const QString &entry : entriesBelow(path(QStringLiteral("tmp"))))
            left << QStringLiteral("tmp/") + entry;
        for (const QString &entry : entriesBelow(path(QStringLiteral("run"))))
            left << QStringLiteral("run/") + entry;
        for (const QString &entry :
             entriesBelow(home(), {QStringLiteral("Quenlowcl*"), QStringLiteral("voicebox-control"),
                                   QStringLiteral("*-wal"), QStringLiteral("*-shm"),
                                   QStringLiteral("*-journal")}))
            left << QStringLiteral("home/") + entry;
        return left;
    }

private:
    void makeFolders()
    {
        for (const char *name : {"home", "tmp", "run", "config"}) {
            QDir(m_root.path()).mkdir(QString::fromLatin1(name));
            QFile::setPermissions(path(QString::fromLatin1(name)),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    QTemporaryDir m_root;
};

enum class Stage { LoginWindow, MainWindow };

struct SignalCase {
    const char *name;
    int signal;
    Stage stage;
};

void PrintTo(const SignalCase &row, std::ostream *out)
{
    *out << row.name;
}

// The real program on a home of its own, logging in to the demo account by itself.
class ProgramRun : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_telvoro.state() != QProcess::NotRunning) {
            m_telvoro.kill();
            m_telvoro.waitForFinished(HangGuardMilliseconds);
        }
    }

    // The demo account, logging in by itself against the simulator.
    void prepareLogin()
    {
        m_provider = std::make_unique<providersim::ProviderSimulator>(providersim::demoConfig());
        QString error;
        ASSERT_TRUE(m_provider->start({}, &error)) << error.toStdString();
        QProcess setup;
        setup.setProcessEnvironment(m_folders.environment());
        setup.start(QStringLiteral(DEMO_SETUP_BINARY), {QStringLiteral("--home"), m_folders.home()});
        ASSERT_TRUE(setup.waitForFinished(HangGuardMilliseconds));
        ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().constData();
        IniFile system(m_folders.home() + QStringLiteral("system.ini"));
        system.writeString(Section, QStringLiteral("HostEndpoint"),
                           m_provider->gatewayHostEndpoint());
        system.writeString(Section, QStringLiteral("AddressEndpoint"),
                           m_provider->gatewayAddressEndpoint());
        system.writeString(Section, QStringLiteral("CommandEndpoint"),
                           m_provider->commandEndpoint());
        ASSERT_TRUE(system.updateFile());
        IniFile account(m_folders.home() + QStringLiteral("config.ini"));
        account.writeBool(Section, QStringLiteral("AutoLogindx"), true);
        ASSERT_TRUE(account.updateFile());
    }

    // Waits while the program runs until the file or folder is there.
    bool waitFor(const QString &path)
    {
        QDeadlineTimer deadline(HangGuardMilliseconds);
        while (!QFileInfo::exists(path) && !deadline.hasExpired()
               && m_telvoro.state() == QProcess::Running)
            m_telvoro.waitForFinished(50);
        return QFileInfo::exists(path) && m_telvoro.state() == QProcess::Running;
    }

    ProgramFolders m_folders;
    std::unique_ptr<providersim::ProviderSimulator> m_provider;
    QProcess m_telvoro;
};

class TerminationSignal : public ProgramRun, public ::testing::WithParamInterface<SignalCase> {
};

TEST_P(TerminationSignal, EndsAtOnceWithZeroAndLeavesNoFiles)
{
    const SignalCase &row = GetParam();
    ASSERT_TRUE(m_folders.isValid());
    QProcessEnvironment environment = m_folders.environment();
    environment.insert(QStringLiteral("TELVORO_VOICEBOX"), QStringLiteral("1x2"));
    if (row.stage == Stage::MainWindow)
        prepareLogin();
    if (HasFatalFailure())
        return;
    m_telvoro.setProcessEnvironment(environment);
    m_telvoro.start(QStringLiteral(TELVORO_BINARY), {QStringLiteral("--home"), m_folders.home()});
    ASSERT_TRUE(m_telvoro.waitForStarted(HangGuardMilliseconds));
    // The window's areas make the control socket before the login; the main window's first
    // show, after the login, makes the folder wxfile.
    const QString ready = row.stage == Stage::MainWindow
                              ? m_folders.home() + QStringLiteral("wxfile")
                              : m_folders.home() + QStringLiteral("voicebox-control");
    ASSERT_TRUE(waitFor(ready)) << m_telvoro.readAllStandardError().constData();
    ASSERT_TRUE(QFile::exists(m_folders.home() + QStringLiteral("Quenlowcl.lock")));

    ASSERT_EQ(::kill(static_cast<pid_t>(m_telvoro.processId()), row.signal), 0);
    ASSERT_TRUE(m_telvoro.waitForFinished(HangGuardMilliseconds))
        << "still running after the signal";
    const QByteArray errors = m_telvoro.readAllStandardError();
    EXPECT_EQ(m_telvoro.exitStatus(), QProcess::NormalExit) << errors.constData();
    EXPECT_EQ(m_telvoro.exitCode(), 0) << errors.constData();
    EXPECT_EQ(m_folders.leftBehind(), QStringList()) << errors.constData();

    // The next start finds nothing stale and runs.
    if (row.stage == Stage::LoginWindow) {
        m_telvoro.start(QStringLiteral(TELVORO_BINARY), {QStringLiteral("--home"), m_folders.home()});
        ASSERT_TRUE(m_telvoro.waitForStarted(HangGuardMilliseconds));
        EXPECT_TRUE(waitFor(m_folders.home() + QStringLiteral("voicebox-control")));
        m_telvoro.terminate();
        EXPECT_TRUE(m_telvoro.waitForFinished(HangGuardMilliseconds));
        EXPECT_EQ(m_telvoro.exitCode(), 0);
        EXPECT_EQ(m_folders.leftBehind(), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminationSignal,
    ::testing::Values(SignalCase{"TermInLogin", SIGTERM, Stage::LoginWindow},
                      SignalCase{"IntInLogin", SIGINT, Stage::LoginWindow},
                      SignalCase{"HupInLogin", SIGHUP, Stage::LoginWindow},
                      SignalCase{"TermInMainWindow", SIGTERM, Stage::MainWindow},
                      SignalCase{"HupInMainWindow", SIGHUP, Stage::MainWindow}),
    [](const ::testing::TestParamInfo<SignalCase> &info) { return std::string(info.param.name); });

// Leaving normally ends the process at once with the windows as they are: taking down grids of
// many rows one by one held the process for minutes with a screen reader connected. What must
// be closed still is: zero, no lock, no socket, no open database journal. The backup that the
// schedule asks for on leaving is made once.
TEST_F(ProgramRun, LeavingEndsWithoutTakingTheWindowsDown)
{
    ASSERT_TRUE(m_folders.isValid());
    prepareLogin();
    if (HasFatalFailure())
        return;
    QProcessEnvironment environment = m_folders.environment();
    environment.insert(QStringLiteral("TELVORO_VOICEBOX"), QStringLiteral("1x2"));
    const QTemporaryDir backups;
    ASSERT_TRUE(backups.isValid());
    environment.insert(QStringLiteral("LEAVING_BACKUP_FOLDER"), backups.path());
    m_telvoro.setProcessEnvironment(environment);
    m_telvoro.start(QStringLiteral(LEAVING_PROGRAM_BINARY),
                    {QStringLiteral("--home"), m_folders.home()});
    ASSERT_TRUE(m_telvoro.waitForStarted(HangGuardMilliseconds));
    // A whole session, from start to the end's backup: twice the hang guard.
    ASSERT_TRUE(m_telvoro.waitForFinished(2 * HangGuardMilliseconds))
        << "still running after leaving";
    const QString errors = QString::fromUtf8(m_telvoro.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("leaving: numbers listed"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("leaving: leaving directly"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("destroyed"))) << errors.toStdString();
    EXPECT_EQ(m_telvoro.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_telvoro.exitCode(), 0) << errors.toStdString();
    EXPECT_EQ(m_folders.leftBehind(), QStringList()) << errors.toStdString();
    QStringList made;
    QDirIterator files(backups.path(), {QStringLiteral("*.ddat")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        made << files.next();
    EXPECT_EQ(made.size(), 1) << made.join(u' ').toStdString();
}

// Hands the tree to another user, so that a program run as that user meets the modes.
void giveTo(const QString &path, uid_t user)
{
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user, user), 0) << qPrintable(path);
    for (const QString &entry : entriesBelow(path))
        ASSERT_EQ(::lchown(QFile::encodeName(path + u'/' + entry).constData(), user, user), 0);
}

TEST(UnwritableHome, IsToldAndTheProgramEndsWithAnError)
{
    // Run as root, the program runs as nobody, whom the modes do stop.
    const QString setpriv = ::geteuid() == 0
                                ? QStandardPaths::findExecutable(QStringLiteral("setpriv"))
                                : QString();
    if (::geteuid() == 0 && setpriv.isEmpty())
        GTEST_SKIP() << "root writes regardless of the mode, and setpriv (util-linux) is not "
                        "there to run the program as another user";
    struct Case {
        const char *name;
        // The folder made read-only, and the home below it (or itself).
        const char *readOnly;
        const char *home;
        const char *told;
    };
    const Case cases[] = {
        {"ReadOnlyHome", "home", "home", "无法写入"},
        {"MissingUnderReadOnlyFolder", "home", "home/shop", "无法建立"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Where the other user can reach it: a temp folder open to its owner only would not do.
        ProgramFolders folders(SharedTestFolder(QStringLiteral(TELVORO_TEST_OUTPUT_DIR)));
        ASSERT_TRUE(folders.isValid());
        const QString readOnly = folders.path(QString::fromLatin1(each.readOnly));
        const QString home = folders.path(QString::fromLatin1(each.home));
        // Others may pass through the test's folder to theirs.
        ASSERT_EQ(::chmod(QFile::encodeName(folders.path(QString())).constData(), 0755), 0);
        if (!setpriv.isEmpty())
            giveTo(folders.path(QString()), Nobody);
        ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);

        QProcess telvoro;
        telvoro.setProcessEnvironment(folders.environment());
        QStringList command =
            AsNobody(setpriv, {QStringLiteral(TELVORO_BINARY), QStringLiteral("--home"), home});
        telvoro.start(command.takeFirst(), command);
        ASSERT_TRUE(telvoro.waitForStarted(HangGuardMilliseconds));
        const bool finished = telvoro.waitForFinished(HangGuardMilliseconds);
        if (!finished)
            telvoro.kill();
        const QString errors = QString::fromUtf8(telvoro.readAllStandardError());
        ::chmod(QFile::encodeName(readOnly).constData(), 0700);
        if (!setpriv.isEmpty())
            giveTo(folders.path(QString()), 0);
        ASSERT_TRUE(finished) << errors.toStdString();
        EXPECT_EQ(telvoro.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_NE(telvoro.exitCode(), 0) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QString::fromUtf8(each.told))
                    && errors.contains(QDir::cleanPath(home)))
            << errors.toStdString();
        EXPECT_EQ(entriesBelow(readOnly), QStringList());
        EXPECT_EQ(folders.leftBehind(), QStringList());
    }
}

TEST(SilentLockHolder, IsNoRunningProgramAndIsTold)
{
    ProgramFolders folders;
    ASSERT_TRUE(folders.isValid());
    // A live process holds the lock but answers on no socket.
    QLockFile lock(folders.home() + QStringLiteral("Quenlowcl.lock"));
    ASSERT_TRUE(lock.tryLock(0));
    QProcess telvoro;
    telvoro.setProcessEnvironment(folders.environment());
    telvoro.start(QStringLiteral(TELVORO_BINARY), {QStringLiteral("--home"), folders.home()});
    ASSERT_TRUE(telvoro.waitForStarted(HangGuardMilliseconds));
    const bool finished = telvoro.waitForFinished(HangGuardMilliseconds);
    if (!finished)
        telvoro.kill();
    const QString errors = QString::fromUtf8(telvoro.readAllStandardError());
    ASSERT_TRUE(finished) << errors.toStdString();
    EXPECT_EQ(telvoro.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(telvoro.exitCode(), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("没有应答"))) << errors.toStdString();
    EXPECT_EQ(entriesBelow(folders.path(QStringLiteral("tmp"))), QStringList());
}

// Leaving through the exit prompt ends the event loop with the close itself, however the main
// window was left: shown, hidden in the tray, or with another window still open (the last two
// used to leave a process without a window). Cancelling leaves it running.
using Leaving = HomeFixture;

TEST_F(Leaving, EndsTheEventLoopHoweverTheWindowWasLeft)
{
    struct Case {
        const char *name;
        const char *button;
        bool hiddenInTray;
        bool otherWindowOpen;
        int loopResult;
    };
    // 2 is what the test's own check answers once the loop still runs after the close.
    const Case cases[] = {
        {"Shown", "btnExit", false, false, 0},
        {"HiddenInTray", "btnExit", true, false, 0},
        {"OtherWindowOpen", "btnExit", false, true, 0},
        {"Cancelled", "btnCancelExit", false, false, 2},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        ResetMainWindowServices();
        AttachExitSequence();
        EndLoopsOnLeaving();
        m_dialogs.queueModal([&each](QDialog *form) {
            form->findChild<QPushButton *>(QString::fromLatin1(each.button))->click();
            return form->result();
        });
        TFmMain window;
        window.show();
        QWidget other;
        if (each.otherWindowOpen)
            other.show();
        if (each.hiddenInTray)
            window.hide();
        // As the tray's and the menu's "退出系统" do. The check and the limit go with the case:
        // left waiting, they would end a later test's loops (and set `stuck` long gone).
        QTimer::singleShot(0, &window, [&window] {
            window.close();
            QTimer::singleShot(0, &window, [] { QCoreApplication::exit(2); });
        });
        bool stuck = false;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&stuck] {
            stuck = true;
            QCoreApplication::exit(1);
        });
        limit.start(HangGuardMilliseconds);
        EXPECT_EQ(QApplication::exec(), each.loopResult);
        EXPECT_FALSE(stuck);
        EXPECT_EQ(window.isVisible(), each.loopResult != 0 && !each.hiddenInTray);
    }
    ResetMainWindowServices();
    // Nothing of the cases is left to end a later test's loops: one started now runs until it
    // is ended.
    QCoreApplication::processEvents();
    QEventLoop later;
    QTimer::singleShot(0, &later, [&later] { later.exit(3); });
    EXPECT_EQ(later.exec(), 3);
}

// The end without questions, in the program's own process: what is open is rolled back and
// the files are closed before the end.
using EndWithoutQuestionsTest = DatabaseFixture;

TEST_F(EndWithoutQuestionsTest, RollsBackClosesTheBoxesAndTheFilesThenEnds)
{
    m_module->OpenDatabases();
    dmSMS = m_module.get();
    int boxesClosed = 0;
    int ended = 0;
    bool connectedAtTheEnd = true;
    Services().CloseVoiceBoxes = [&] { ++boxesClosed; };
    setProcessEndHandler([&] {
        ++ended;
        connectedAtTheEnd = m_module->connClient.connected();
    });
    const qint64 members = scalar(QStringLiteral("SELECT COUNT(*) FROM Custom"));
    m_module->connClient.beginTransaction();
    m_module->ExecSql(QStringLiteral("INSERT INTO Custom (lid, khmc) VALUES (1, ?)"),
                      {QStringLiteral("半途")});

    // The signal arrives through the event loop.
    TerminationSignals watcher([](int) { EndWithoutQuestions(); });
    ASSERT_TRUE(watcher.isWatching());
    ASSERT_EQ(::raise(SIGTERM), 0);
    QDeadlineTimer deadline(HangGuardMilliseconds);
    while (ended == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    setProcessEndHandler(nullptr);
    ResetMainWindowServices();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(boxesClosed, 1);
    EXPECT_FALSE(connectedAtTheEnd);
    EXPECT_FALSE(m_module->connClient.inTransaction());
    m_module->OpenDatabases();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom")), members);
    dmSMS = nullptr;
}

struct SignalBackupCase {
    const char *name;
    TelvoroBackupSchedule schedule;
    // The backup folder is a file, so no backup can be made there.
    bool folderIsAFile = false;
    int backups = 0;
    bool failureLogged = false;
};

void PrintTo(const SignalBackupCase &row, std::ostream *out)
{
    *out << row.name;
}

TelvoroBackupSchedule ScheduleOf(int mode, int dayIndex = -1)
{
    TelvoroBackupSchedule schedule;
    schedule.dbfs = mode;
    schedule.dbhs = dayIndex;
    return schedule;
}

class SignalBackup : public DatabaseFixture,
                     public ::testing::WithParamInterface<SignalBackupCase> {};

// The end by a signal makes the backup that leaving would make that day (the 5th here), with no
// question; one that fails is logged and the end goes on.
TEST_P(SignalBackup, FollowsTheScheduleOfTheDayThenEnds)
{
    const SignalBackupCase &row = GetParam();
    m_clock.set(QDateTime(QDate(2026, 3, 5), QTime(18, 0, 0)));
    m_module->OpenDatabases();
    dmSMS = m_module.get();
    m_module->ExecSql(QStringLiteral("INSERT INTO Custom (lid, khmc) VALUES (1, ?)"),
                      {QStringLiteral("备份前")});
    const QString folder = homePath(QStringLiteral("backups"));
    if (row.folderIsAFile) {
        QFile file(folder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    BackupSchedule = row.schedule;
    BackupSchedule.dbps = folder;
    int ended = 0;
    Services().CloseVoiceBoxes = [] {};
    setProcessEndHandler([&] { ++ended; });
    QString log;
    {
        const LogCapture capture;
        TerminationSignals watcher([](int) { EndWithoutQuestions(); });
        ASSERT_TRUE(watcher.isWatching());
        ASSERT_EQ(::raise(SIGHUP), 0);
        QDeadlineTimer deadline(HangGuardMilliseconds);
        while (ended == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        log = LogCapture::text();
    }
    setProcessEndHandler(nullptr);
    ResetMainWindowServices();
    dmSMS = nullptr;
    EXPECT_EQ(ended, 1);
    const QStringList backups =
        QDir(folder + QStringLiteral("/v100")).entryList({QStringLiteral("*.ddat")}, QDir::Files);
    ASSERT_EQ(backups.size(), row.backups) << log.toStdString();
    EXPECT_EQ(log.contains(QStringLiteral("数据库备份失败")), row.failureLogged) << log.toStdString();
    if (row.backups == 1) {
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                      QStringLiteral("signal-backup"));
        copy.setDatabaseName(folder + QStringLiteral("/v100/") + backups.first());
        ASSERT_TRUE(copy.open());
        QSqlQuery query(copy);
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc = '备份前'"))
                    && query.next() && query.value(0).toInt() == 1);
        query = QSqlQuery();
        copy.close();
        copy = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("signal-backup"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalBackup,
    ::testing::Values(SignalBackupCase{"Always", ScheduleOf(0), false, 1, false},
                      SignalBackupCase{"OnThisDayOfTheMonth", ScheduleOf(2, 4), false, 1, false},
                      SignalBackupCase{"OnAnotherDayOfTheMonth", ScheduleOf(2, 3), false, 0, false},
                      SignalBackupCase{"ByHandOnly", ScheduleOf(-1), false, 0, false},
                      SignalBackupCase{"FolderCannotBeMade", ScheduleOf(0), true, 0, true}),
    [](const ::testing::TestParamInfo<SignalBackupCase> &info) {
        return std::string(info.param.name);
    });

using SignalBackupTest = DatabaseFixture;

// A backup that cannot finish within the end's wait (its database held by another connection)
// is given up: the process ends at once and the backup folder holds none of its files, then or
// after the backup's thread is done.
TEST_F(SignalBackupTest, GivenUpAfterTheWaitLeavesNoPartialFile)
{
    m_clock.set(QDateTime(QDate(2026, 3, 5), QTime(18, 0, 0)));
    const QString folder = homePath(QStringLiteral("backups"));
    BackupSchedule = ScheduleOf(0);
    BackupSchedule.dbps = folder;
    HeldDatabase held(accountFile(DatabaseFile::Main));
    ASSERT_TRUE(held.held());
    int ended = 0;
    Services().CloseVoiceBoxes = [] {};
    setProcessEndHandler([&] { ++ended; });
    setEndBackupLimit(std::chrono::milliseconds(500));
    QString log;
    {
        const LogCapture capture;
        TerminationSignals watcher([](int) { EndWithoutQuestions(); });
        ASSERT_TRUE(watcher.isWatching());
        ASSERT_EQ(::raise(SIGHUP), 0);
        QDeadlineTimer deadline(HangGuardMilliseconds);
        while (ended == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        log = LogCapture::text();
    }
    setEndBackupLimit(std::chrono::milliseconds(0));
    setProcessEndHandler(nullptr);
    ResetMainWindowServices();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("没有完成"))) << log.toStdString();
    const QDir backups(folder + QStringLiteral("/v100"));
    const auto everyFile = [&] {
        return backups.entryList(QDir::Files | QDir::Hidden | QDir::System)
            .join(u' ')
            .toStdString();
    };
    // What a real end leaves: the process is gone at this point.
    EXPECT_EQ(everyFile(), "");

    // The thread goes on here: let it finish, and it still leaves nothing.
    held.release();
    const auto backupRunning = [] {
        for (const QString &name : QSqlDatabase::connectionNames())
            if (name.startsWith(QLatin1String("backup-")))
                return true;
        return false;
    };
    QDeadlineTimer deadline(HangGuardMilliseconds);
    while (backupRunning() && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_FALSE(backupRunning());
    QThread::msleep(200);
    EXPECT_EQ(everyFile(), "");
}

} // namespace
