/*
 * Runs the real application as a separate process, logged in offscreen against the provider
 * simulator's demo account, and checks that calls made on its voice box through the control
 * program land in the account's call log. SetUp builds a demo home with the setup program, points
 * system.ini at the simulator, turns on automatic login and waits for the login to finish.
 * control() then sends one box command at a time, and waitForCallRows() polls the account's SQLite
 * file until the expected rows appear. TearDown drops the test's database connection before ending
 * the process.
 */
#include "core/ini_file.h"
#include "tests/support/hang_guard.h"
#include "tests/support/telvoro_process.h"
#include "tools/provider-sim/demo_config.h"
#include "tools/provider-sim/provider_simulator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sndfile.h>

#include <memory>

namespace {

const QString Section = QStringLiteral("system");

// A telvoro logged in offscreen by itself against the provider simulator's demo account,
// its voice box driven by the control program.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // The simulator must be running before its endpoints are written into system.ini below.
        m_provider = std::make_unique<providersim::ProviderSimulator>(providersim::demoConfig());
        QString error;
        ASSERT_TRUE(m_provider->start({}, &error)) << error.toStdString();

        // The setup program runs on the temporary home; a nonzero exit fails SetUp and prints its
        // error output.
        QProcess setup;
        setup.start(QStringLiteral(DEMO_SETUP_BINARY), {QStringLiteral("--home"), m_home.path()});
        ASSERT_TRUE(setup.waitForFinished(HangGuardMilliseconds));
        ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().constData();
        IniFile system(homePath(QStringLiteral("system.ini")));
        system.writeString(Section, QStringLiteral("HostEndpoint"),
                           m_provider->gatewayHostEndpoint());
        system.writeString(Section, QStringLiteral("AddressEndpoint"),
                           m_provider->gatewayAddressEndpoint());
        system.writeString(Section, QStringLiteral("CommandEndpoint"),
                           m_provider->commandEndpoint());
        ASSERT_TRUE(system.updateFile());
        // The account made from this template logs in by itself, without its success box.
        IniFile account(homePath(QStringLiteral("config.ini")));
        account.writeBool(Section, QStringLiteral("AutoLogindx"), true);
        ASSERT_TRUE(account.updateFile());

        // The offscreen platform lets the application run with no display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TELVORO_VOICEBOX"), QStringLiteral("1x2"));
        m_telvoro.setProcessEnvironment(environment);
        m_telvoro.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_telvoro.start(QStringLiteral(TELVORO_BINARY), {QStringLiteral("--home"), m_home.path()});
        ASSERT_TRUE(m_telvoro.waitForStarted(HangGuardMilliseconds));
        // The main window's first show, after the login, makes this folder.
        QDeadlineTimer shown(HangGuardMilliseconds);
        // Polls in 50 ms waits until wxfile appears, the hang guard deadline passes or the process
        // exits; the two checks below tell an exit apart from a login that never finished.
        while (!QDir(homePath(QStringLiteral("wxfile"))).exists() && !shown.hasExpired()
               && m_telvoro.state() == QProcess::Running)
            m_telvoro.waitForFinished(50);
        ASSERT_EQ(m_telvoro.state(), QProcess::Running);
        ASSERT_TRUE(QDir(homePath(QStringLiteral("wxfile"))).exists()) << "not logged in";
    }

    void TearDown() override
    {
        {
            // The handle is scoped so that no QSqlDatabase object still uses the connection when
            // removeDatabase runs.
            QSqlDatabase database = QSqlDatabase::database(m_connection, false);
            database.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
        EndTelvoro(m_telvoro, m_home.path());
    }

    QString homePath(const QString &relative) const { return m_home.path() + u'/' + relative; }

    void control(const QStringList &command)
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(VOICEBOX_CTL_BINARY),
                      QStringList{QStringLiteral("--home"), m_home.path()} + command);
        ASSERT_TRUE(program.waitForFinished(HangGuardMilliseconds));
        // Output and errors are merged, so any diagnostic printed alongside OK fails the check.
        EXPECT_EQ(QString::fromUtf8(program.readAll()).trimmed(), QStringLiteral("OK"))
            << command.join(u' ').toStdString();
    }

    // The account's call log as "ztype|phone|lyfilename", once it has that many rows.
    QStringList waitForCallRows(int count)
    {
        QSqlDatabase database = QSqlDatabase::database(m_connection, false);
        if (!database.isValid()) {
            // The connection is added on first use and reused by later calls; it reads the
            // account's v10001/netlkt.dll file directly.
            database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            database.setDatabaseName(homePath(QStringLiteral("v10001/netlkt.dll")));
        }
        QStringList rows;
        QDeadlineTimer deadline(HangGuardMilliseconds);
        // A failure to open or query is retried on the next pass. When the deadline passes,
        // whatever was read last is returned, which may be fewer rows than count.
        while (rows.size() < count && !deadline.hasExpired()) {
            m_telvoro.waitForFinished(50);
            rows.clear();
            if (!database.isOpen() && !database.open())
                continue;
            QSqlQuery query(database);
            if (!query.exec(
                    QStringLiteral("SELECT ztype, phone, lyfilename FROM ldxx ORDER BY id")))
                continue;
            while (query.next())
                rows << QStringList{query.value(0).toString(), query.value(1).toString(),
                                    query.value(2).toString()}
                            .join(u'|');
        }
        return rows;
    }

    QTemporaryDir m_home;
    std::unique_ptr<providersim::ProviderSimulator> m_provider;
    QProcess m_telvoro;
    const QString m_connection = QStringLiteral("end_to_end");
};

TEST_F(EndToEnd, CallsOfTheBoxReachTheAccountsCallLog)
{
    control({QStringLiteral("ring"), QStringLiteral("1"), QStringLiteral("13800138000")});
    control({QStringLiteral("offhook"), QStringLiteral("1")});
    control({QStringLiteral("onhook"), QStringLiteral("1")});
    QStringList rows = waitForCallRows(1);
    ASSERT_EQ(rows.size(), 1);
    const QStringList answered = rows[0].split(u'|');
    EXPECT_EQ(answered[0], QStringLiteral("来电"));
    EXPECT_EQ(answered[1], QStringLiteral("13800138000"));
    const QString recording = answered[2];
    EXPECT_TRUE(recording.startsWith(homePath(QStringLiteral("wavfile/"))))
        << recording.toStdString();
    // The recording must exist under wavfile/ and open as a sound file at 8000 Hz.
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(recording).constData(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << recording.toStdString();
    sf_close(file);
    EXPECT_EQ(info.samplerate, 8000);

    control({QStringLiteral("missed"), QStringLiteral("1")});
    rows = waitForCallRows(2);
    ASSERT_EQ(rows.size(), 2);
    // A missed call with no caller id stores a fixed text as the number and an empty lyfilename,
    // and the application keeps running.
    EXPECT_EQ(rows[1], QStringLiteral("未接|闪电号码，号码无|"));
    EXPECT_EQ(m_telvoro.state(), QProcess::Running);
}

} // namespace
