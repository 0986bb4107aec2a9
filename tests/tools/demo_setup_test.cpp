/*
 * Runs the demo setup program in a temporary folder for each run. Help options and an unknown
 * option must exit with their codes, print the usage text first and create no home. A plain run
 * must write the time server, its port and the username into system.ini while keeping a
 * FeedbackHost that was already set.
 */
#include "core/ini_file.h"
#include "tests/support/hang_guard.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct HelpCase {
    const char *argument;
    int exitCode;
};

// Asking for help, or giving what the program does not know, prints its use and makes nothing.
TEST(DemoSetup, PrintsItsUseAndChangesNothing)
{
    for (const HelpCase &row : {HelpCase{"--help", 0}, HelpCase{"-h", 0}, HelpCase{"--frob", 2}}) {
        // A fresh temporary folder per row, so that a home made by one row cannot show up in the
        // next.
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        // The home is not created beforehand; its absence afterwards shows the program made
        // nothing.
        const QString home = temporary.path() + QStringLiteral("/home");
        QProcess program;
        program.start(QStringLiteral(DEMO_SETUP_PROGRAM),
                      {QStringLiteral("--home"), home, QString::fromLatin1(row.argument)});
        ASSERT_TRUE(program.waitForFinished(HangGuardMilliseconds));
        const QString output = QString::fromUtf8(program.readAllStandardOutput()
                                                 + program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), row.exitCode) << row.argument;
        EXPECT_TRUE(output.startsWith(QStringLiteral("用法：telvoro-demo-setup"))) << row.argument;
        // Checked for each of the three arguments, including the unknown one that exits with 2.
        EXPECT_FALSE(QDir(home).exists()) << row.argument;
    }
}

// The demo names the simulator's time server and feedback page, keeping what is already set.
TEST(DemoSetup, PointsTheTimeServerAndFeedbackAtTheSimulator)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // The trailing slash matters because file names are appended to it directly.
    const QString home = temporary.path() + QStringLiteral("/home/");
    ASSERT_TRUE(QDir().mkpath(home));
    {
        IniFile system(home + QStringLiteral("system.ini"));
        system.writeString(QStringLiteral("system"), QStringLiteral("FeedbackHost"),
                           QStringLiteral("http://feedback.example"));
        ASSERT_TRUE(system.updateFile());
    }
    QProcess program;
    program.start(QStringLiteral(DEMO_SETUP_PROGRAM), {QStringLiteral("--home"), home});
    ASSERT_TRUE(program.waitForFinished(HangGuardMilliseconds));
    // Standard error is shown when the exit code differs.
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const IniFile system(home + QStringLiteral("system.ini"));
    // A missing key reads as an empty string, so it fails the comparisons below instead of
    // matching by accident.
    const auto value = [&system](const char *key) {
        return system.readString(QStringLiteral("system"), QLatin1String(key), QString());
    };
    EXPECT_EQ(value("TimeServer"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(value("TimeServerPort"), QStringLiteral("18105"));
    EXPECT_EQ(value("FeedbackHost"), QStringLiteral("http://feedback.example"));
    EXPECT_EQ(value("Username"), QStringLiteral("v10001"));
}

} // namespace
