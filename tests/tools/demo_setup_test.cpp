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
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        const QString home = temporary.path() + QStringLiteral("/home");
        QProcess program;
        program.start(QStringLiteral(DEMO_SETUP_PROGRAM),
                      {QStringLiteral("--home"), home, QString::fromLatin1(row.argument)});
        ASSERT_TRUE(program.waitForFinished(10000));
        const QString output = QString::fromUtf8(program.readAllStandardOutput()
                                                 + program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), row.exitCode) << row.argument;
        EXPECT_TRUE(output.startsWith(QStringLiteral("用法：telvoro-demo-setup"))) << row.argument;
        EXPECT_FALSE(QDir(home).exists()) << row.argument;
    }
}

} // namespace
