#include "packora/kvp_package.h"

#include "tests/packora/package_fixture.h"

#include <QFileInfo>

#include <filesystem>

#include <unistd.h>

namespace {

using packora::KvpBuildResult;
using Status = packora::KvpBuildResult::Status;

class KvpPackageTest : public PackageFolderTest {};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values) {
        result.append(static_cast<char>(value));
    }
    return result;
}

TEST_F(KvpPackageTest, BuildsByteExactPackages)
{
    const QString smil = writeFile(QStringLiteral("a.smil"), QByteArray("xyz"));
    const QString empty = writeFile(QStringLiteral("empty.txt"), QByteArray());
    const QString chinese = writeFile(QStringLiteral("图片.jpg"), bytes({0xFF, 0xD8, 0x00}));
    const QString first = writeFile(QStringLiteral("one/x.amr"), QByteArray("1"));
    const QString second = writeFile(QStringLiteral("two/x.amr"), QByteArray("22"));

    struct Case {
        const char* what;
        QStringList paths;
        QByteArray expected;
    };
    const Case cases[] = {
        {"xyz presentation", {smil},
         bytes({0x61, 0x2E, 0x73, 0x6D, 0x69, 0x6C, 0x00, 0x03, 0x00, 0x00, 0x00, 0x78, 0x79,
                0x7A})},
        {"zero-byte file", {empty}, QByteArray("empty.txt") + bytes({0, 0, 0, 0, 0})},
        {"Chinese name", {chinese},
         bytes({0xCD, 0xBC, 0xC6, 0xAC, '.', 'j', 'p', 'g', 0, 3, 0, 0, 0, 0xFF, 0xD8, 0x00})},
        {"same name from two folders", {first, second},
         QByteArray("x.amr") + bytes({0, 1, 0, 0, 0, '1'}) + QByteArray("x.amr")
             + bytes({0, 2, 0, 0, 0, '2', '2'})},
        {"entries in the given order", {empty, smil},
         QByteArray("empty.txt") + bytes({0, 0, 0, 0, 0}) + QByteArray("a.smil")
             + bytes({0, 3, 0, 0, 0}) + QByteArray("xyz")},
        {"empty list", {}, QByteArray()},
    };
    for (const Case& testCase : cases) {
        const KvpBuildResult result = packora::buildKvpPackage(testCase.paths);
        EXPECT_EQ(result.status, Status::Built) << testCase.what;
        EXPECT_EQ(result.package.toHex(' '), testCase.expected.toHex(' ')) << testCase.what;
    }
}

TEST_F(KvpPackageTest, SizeIsLittleEndianOverAllFourBytes)
{
    QByteArray data(0x010203, 'q');
    QByteArray package;
    packora::appendKvpEntry(package, QByteArray("n"), data);
    EXPECT_EQ(package.left(6), bytes({'n', 0, 0x03, 0x02, 0x01, 0x00}));
    EXPECT_EQ(package.size(), 6 + data.size());
}

TEST_F(KvpPackageTest, MissingFileIsNamedAndStopsTheBuild)
{
    const QString present = writeFile(QStringLiteral("a.smil"), QByteArray("xyz"));
    const QString missing = pathOf(QStringLiteral("b.jpg"));
    const QString folder = pathOf(QStringLiteral("folder"));
    QDir().mkpath(folder);

    for (const QString& absent : {missing, folder}) {
        const KvpBuildResult result = packora::buildKvpPackage({present, absent, present});
        EXPECT_EQ(result.status, Status::MissingFile);
        EXPECT_EQ(result.path, absent);
        EXPECT_EQ(result.message, QStringLiteral("文件:") + absent + QStringLiteral("不存在"));
        EXPECT_TRUE(result.package.isEmpty());
    }
}

TEST_F(KvpPackageTest, PathTheCodePageCannotHoldIsMissingInItsAlteredForm)
{
    // Even a file that is literally named as the altered path is not taken.
    const QString listed = writeFile(QStringLiteral("a\u0E01.txt"), QByteArray("x"));
    const QString altered = writeFile(QStringLiteral("a?.txt"), QByteArray("y"));
    const KvpBuildResult result = packora::buildKvpPackage({listed});
    EXPECT_EQ(result.status, Status::MissingFile);
    EXPECT_EQ(result.path, altered);
    EXPECT_EQ(result.message, QStringLiteral("文件:") + altered + QStringLiteral("不存在"));
}

TEST_F(KvpPackageTest, FileOfFourGibibytesIsRefusedUnread)
{
    const QString big = writeFile(QStringLiteral("big.bin"), QByteArray());
    QFile file(big);
    // A sparse file: no test time or disk goes into its size.
    ASSERT_TRUE(file.resize(packora::kLargestEntrySize + 1));
    const KvpBuildResult result = packora::buildKvpPackage({big});
    EXPECT_EQ(result.status, Status::Refused);
    EXPECT_EQ(result.path, big);
    EXPECT_EQ(result.message, QStringLiteral("文件:") + big + QStringLiteral("太大，不能超过4GB"));
    EXPECT_TRUE(result.package.isEmpty());
}

TEST_F(KvpPackageTest, FileThatCannotBeReadIsRefusedWithItsPath)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const QString locked = writeFile(QStringLiteral("locked.jpg"), QByteArray("x"));
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const KvpBuildResult result = packora::buildKvpPackage({locked});
    EXPECT_EQ(result.status, Status::Refused);
    EXPECT_TRUE(result.message.contains(locked)) << qPrintable(result.message);
}

TEST_F(KvpPackageTest, WritingReplacesAnEarlierFileWholly)
{
    const QString target = writeFile(QStringLiteral("out.kvp"), QByteArray(100, 'o'));
    EXPECT_EQ(packora::writeKvpPackage(target, QByteArray("new")), QString());
    EXPECT_EQ(readFile(target), QByteArray("new"));
}

TEST_F(KvpPackageTest, FailedWriteLeavesNoFileBehind)
{
    // The target is a folder: the rename over it fails and nothing remains.
    const QString target = pathOf(QStringLiteral("out.kvp"));
    QDir().mkpath(target + QStringLiteral("/inside"));
    const QString error = packora::writeKvpPackage(target, QByteArray("new"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.contains(target)) << qPrintable(error);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/inside")).isDir());
}

// Runs as an ordinary user for its lifetime, so that folder rights hold for root as well.
class OrdinaryUser {
public:
    explicit OrdinaryUser(const QString& folder)
    {
        if (geteuid() != 0) {
            return;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(QFile::encodeName(folder).toStdString()))) {
            EXPECT_EQ(::chown(entry.path().c_str(), Nobody, Nobody), 0);
        }
        EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), Nobody, Nobody), 0);
        m_switched = setegid(Nobody) == 0 && seteuid(Nobody) == 0;
        EXPECT_TRUE(m_switched);
    }
    ~OrdinaryUser()
    {
        if (m_switched) {
            EXPECT_EQ(seteuid(0), 0);
            EXPECT_EQ(setegid(0), 0);
        }
    }

private:
    static constexpr uid_t Nobody = 65534;
    bool m_switched = false;
};

TEST_F(KvpPackageTest, FolderWithoutRightToCreateIsWrittenInPlace)
{
    struct Case {
        const char* name;
        bool fileExists;
        bool fileWritable;
        bool written;
    };
    const Case cases[] = {
        {"writable file", true, true, true},
        {"read-only file", true, false, false},
        {"no file", false, false, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString folder = pathOf(QString::fromUtf8(testCase.name));
        const QString target = folder + QStringLiteral("/out.kvp");
        QDir().mkpath(folder);
        if (testCase.fileExists) {
            writeFile(QString::fromUtf8(testCase.name) + QStringLiteral("/out.kvp"),
                      QByteArray(100, 'o'));
            QFile::setPermissions(target, testCase.fileWritable
                                              ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              : QFileDevice::ReadOwner);
        }
        QString error;
        {
            OrdinaryUser user(m_folder.path());
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            error = packora::writeKvpPackage(target, QByteArray("new"));
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        }
        if (testCase.written) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(readFile(target), QByteArray("new"));
        } else {
            EXPECT_TRUE(error.contains(target)) << qPrintable(error);
            EXPECT_EQ(QFile::exists(target), testCase.fileExists);
        }
        if (testCase.fileExists && !testCase.written) {
            EXPECT_EQ(readFile(target), QByteArray(100, 'o'));
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(),
                  testCase.fileExists ? 1 : 0);
    }
}

}  // namespace
