/*
 * Tests the update check. CompareVersions compares dotted versions part by part as numbers.
 * CheckNewestVersion reads one published version from a file in a temporary folder and says
 * whether it is newer than the running version.
 */
#include "platform/updater/update_check.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(UpdateCheck, ComparesVersionsNumberByNumber)
{
    // The parts compare as numbers, so 10 is above 9 even though "1.10" sorts below "1.9" as text;
    // a missing part counts as 0.
    EXPECT_GT(CompareVersions(QStringLiteral("1.10"), QStringLiteral("1.9")), 0);
    EXPECT_EQ(CompareVersions(QStringLiteral("1.0"), QStringLiteral("1.0.0")), 0);
    EXPECT_LT(CompareVersions(QStringLiteral("1.0.0"), QStringLiteral("1.0.1")), 0);
}

TEST(UpdateCheck, ReportsANewerPublishedVersionAndReadsNothingElse)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("version.txt"));
    auto publish = [&](const QByteArray &text) {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // An empty source reports nothing newer.
    EXPECT_FALSE(CheckNewestVersion(QString(), QStringLiteral("1.0.0")).newerAvailable);

    publish("1.2.0\n");
    UpdateCheckResult result = CheckNewestVersion(source, QStringLiteral("1.0.0"));
    EXPECT_TRUE(result.newerAvailable);
    EXPECT_EQ(result.newestVersion, QStringLiteral("1.2.0"));
    EXPECT_FALSE(CheckNewestVersion(source, QStringLiteral("1.2.0")).newerAvailable);

    // Text that is not a version gives an error and never counts as newer.
    publish("rm -rf /\n");
    result = CheckNewestVersion(source, QStringLiteral("1.0.0"));
    EXPECT_FALSE(result.newerAvailable);
    EXPECT_FALSE(result.error.isEmpty());

    result = CheckNewestVersion(folder.filePath(QStringLiteral("missing")), QStringLiteral("1"));
    EXPECT_FALSE(result.newerAvailable);
    EXPECT_FALSE(result.error.isEmpty());
}

} // namespace
