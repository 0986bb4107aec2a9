/*
 * Runs a real telvoro process offscreen on a temporary home and drives it through the separate
 * control program, checking the exit code and the one-line reply of each run. startTelvoro sets
 * the environment, launches the binary and waits until the control socket file appears, so every
 * control call that expects a live telvoro must come after it. control builds the command line,
 * optionally behind a prefix such as a setpriv wrapper, and collects stdout and stderr together.
 * TearDown passes the process and home to EndTelvoro. The tests cover status and ring on a
 * simulated box, the reply when nothing runs, an unplugged box, and a second user being refused.
 */
#include "platform/voicebox/control_server.h"
#include "tests/support/hang_guard.h"
#include "tests/support/telvoro_process.h"
#include "tests/support/shared_folder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

namespace {

// Result of one control run: exitCode stays -1 and text stays empty when the program does not
// finish within the hang guard, so such a run fails every exit-code expectation below.
struct Answer {
    int exitCode = -1;
    QString text;
};

// A telvoro started offscreen on its own home, and the control program run against it.
class ControlProgram : public ::testing::Test {
protected:
    void TearDown() override { EndTelvoro(m_telvoro, m_home.path()); }

    // voiceBox goes into TELVORO_VOICEBOX; the tests pass "1x2" and "unplugged", and the status
    // replies below show "1x2" as a plugged, open box with channels=2.
    void startTelvoro(const QString &voiceBox)
    {
        ASSERT_TRUE(m_home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the GUI process start with no display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TELVORO_VOICEBOX"), voiceBox);
        m_telvoro.setProcessEnvironment(environment);
        m_telvoro.start(QStringLiteral(TELVORO_BINARY), {QStringLiteral("--home"), m_home.path()});
        ASSERT_TRUE(m_telvoro.waitForStarted(HangGuardMilliseconds));
        // The socket path is derived from the home path with a trailing slash; its existence is
        // the readiness signal, because waitForStarted only means the process was created.
        const QString socket = voicebox::ControlSocketPath(m_home.path() + u'/');
        // Generous: under the sanitizers the first start takes several times as long.
        QDeadlineTimer ready(HangGuardMilliseconds);
        // Polls in 50 ms steps: waitForFinished serves as the sleep and also returns early if
        // telvoro exits, and the Running test ends the wait at once when it has died.
        while (!QFileInfo::exists(socket) && !ready.hasExpired()
               && m_telvoro.state() == QProcess::Running)
            m_telvoro.waitForFinished(50);
        // Checked before the socket so a start that crashed reports telvoro's stderr instead of a
        // bare missing-file failure.
        ASSERT_EQ(m_telvoro.state(), QProcess::Running)
            << m_telvoro.readAllStandardError().constData();
        ASSERT_TRUE(QFileInfo::exists(socket));
    }

    Answer control(const QStringList &command, const QStringList &prefix = {})
    {
        // The prefix goes first, so with asNobody the list is setpriv, its options, then the
        // control binary; takeFirst below removes whichever entry is the program to start.
        QStringList arguments = prefix;
        arguments << QStringLiteral(VOICEBOX_CTL_BINARY) << QStringLiteral("--home")
                  << m_home.path() << command;
        QProcess program;
        // Merged channels let text hold an error printed on stderr just like a reply on stdout.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(arguments.takeFirst(), arguments);
        // A hung run returns the default Answer instead of blocking the test.
        if (!program.waitForFinished(HangGuardMilliseconds))
            return {};
        // Trimmed so the expected replies need no trailing newline.
        return {program.exitCode(), QString::fromUtf8(program.readAll()).trimmed()};
    }

    // Where another user can reach it: a temp folder open to its owner only would stop them before
    // the home folder's and the socket's own rights do.
    QTemporaryDir m_home{SharedTestFolder(QStringLiteral(TELVORO_TEST_OUTPUT_DIR))
                         + QStringLiteral("/voicebox-ctl-XXXXXX")};
    // Left NotRunning by a test that never calls startTelvoro; TearDown passes it to EndTelvoro
    // all the same.
    QProcess m_telvoro;
};

TEST_F(ControlProgram, RingsALineOfARunningTelvoro)
{
    // The status line reports plugged, open, channel count and event count; events counts what the
    // box has delivered to the registered window, 0 before any ring.
    startTelvoro(QStringLiteral("1x2"));
    Answer answer = control({QStringLiteral("status")});
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_EQ(answer.text, QStringLiteral("OK plugged=1 open=1 channels=2 events=0"));

    answer = control({QStringLiteral("ring"), QStringLiteral("2"), QStringLiteral("13800138000")});
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_EQ(answer.text, QStringLiteral("OK"));
    // The ring and the caller ID went to the window the program registered.
    answer = control({QStringLiteral("status")});
    EXPECT_EQ(answer.text, QStringLiteral("OK plugged=1 open=1 channels=2 events=2"));

    // A caller ID that is not digits is refused with exit code 1 and an ERR line, and nothing is
    // counted.
    answer = control({QStringLiteral("ring"), QStringLiteral("1"), QStringLiteral("abc")});
    EXPECT_EQ(answer.exitCode, 1);
    EXPECT_TRUE(answer.text.startsWith(QStringLiteral("ERR a caller ID"))) << answer.text.toStdString();

    // Channel 3 is past the two channels of "1x2"; the last check shows that neither bad request
    // stopped telvoro.
    answer = control({QStringLiteral("ring"), QStringLiteral("3"), QStringLiteral("1")});
    EXPECT_EQ(answer.exitCode, 1);
    EXPECT_TRUE(answer.text.startsWith(QStringLiteral("ERR no channel 3"))) << answer.text.toStdString();
    EXPECT_EQ(m_telvoro.state(), QProcess::Running);
}

TEST_F(ControlProgram, SaysInWordsThatTelvoroIsNotRunning)
{
    ASSERT_TRUE(m_home.isValid());
    // No telvoro is started in this test, so no socket exists and the control program must say so
    // in words, with exit code 1.
    const Answer answer = control({QStringLiteral("status")});
    EXPECT_EQ(answer.exitCode, 1);
    EXPECT_TRUE(answer.text.startsWith(QStringLiteral("telvoro 没有在运行"))) << answer.text.toStdString();
}

TEST_F(ControlProgram, UnpluggedBoxLeavesTelvoroRunning)
{
    // An unplugged box still lets telvoro answer status, with every count at zero.
    startTelvoro(QStringLiteral("unplugged"));
    const Answer answer = control({QStringLiteral("status")});
    EXPECT_EQ(answer.text, QStringLiteral("OK plugged=0 open=0 channels=0 events=0"));
    // waitForFinished returning false after 300 ms shows the process did not exit by itself.
    EXPECT_FALSE(m_telvoro.waitForFinished(300));
    EXPECT_EQ(m_telvoro.state(), QProcess::Running);
}

TEST_F(ControlProgram, AnotherUserCannotOpenTheSocket)
{
    // Only root can switch to another user id through setpriv.
    if (::geteuid() != 0)
        GTEST_SKIP() << "switching to another user needs root; the socket's mode is checked "
                        "by CallsArea.MainWindowOpensTheBoxAndGetsItsEvents";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        GTEST_SKIP() << "setpriv (util-linux) is not installed";
    startTelvoro(QStringLiteral("1x2"));
    // User and group 65534 with supplementary groups cleared, so the control program runs as a
    // different, unprivileged user.
    const QStringList asNobody = {setpriv, QStringLiteral("--reuid=65534"),
                                  QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};

    // The private home folder and the owner-only socket keep another user out...
    Answer answer = control({QStringLiteral("ring"), QStringLiteral("1"), QStringLiteral("1")},
                            asNobody);
    // This first refusal comes from file-system rights: the connect fails before telvoro sees the
    // peer at all.
    EXPECT_EQ(answer.exitCode, 1);
    EXPECT_TRUE(answer.text.startsWith(QStringLiteral("ERR cannot reach"))) << answer.text.toStdString();

    // ...and with both opened up, the peer's user id still is.
    const QString socket = voicebox::ControlSocketPath(m_home.path() + u'/');
    // Others get execute on the home so the path can be traversed, and the socket becomes 0777,
    // which leaves only telvoro's check of the connecting user's id.
    ASSERT_TRUE(QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner
                                                         | QFile::ExeOwner | QFile::ExeOther));
    ASSERT_EQ(::chmod(QFile::encodeName(socket).constData(), 0777), 0);
    answer = control({QStringLiteral("ring"), QStringLiteral("1"), QStringLiteral("1")}, asNobody);
    EXPECT_EQ(answer.exitCode, 1);
    // "ERR not allowed" is telvoro's own answer, and the owner's status still shows events=0, so
    // the refused ring reached no window.
    EXPECT_EQ(answer.text, QStringLiteral("ERR not allowed"));
    EXPECT_EQ(control({QStringLiteral("status")}).text,
              QStringLiteral("OK plugged=1 open=1 channels=2 events=0"));
}

} // namespace
