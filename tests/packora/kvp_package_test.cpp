/*
 * Checks the package format and how a list of files becomes a package. buildKvpPackage makes the
 * whole package in memory. planKvpPackage checks the files and sums the size, and streamKvpPackage
 * then copies the planned files in pieces to a sink, reporting progress. writeKvpPackage puts
 * given bytes on disk. Each entry is the file's base name in the package's code page, a zero byte,
 * the size as four little-endian bytes, then the contents, in the order given. Build results carry
 * a status, the path at fault and a message.
 */
#include "packora/kvp_file_writer.h"
#include "packora/kvp_package.h"

#include "tests/packora/ordinary_user.h"
#include "tests/packora/package_fixture.h"
#include "tests/packora/special_files.h"

#include <QFileInfo>

#include <unistd.h>

namespace {

using packora::KvpBuildResult;
using Status = packora::KvpBuildResult::Status;

class KvpPackageTest : public PackageFolderTest {};

// Each int is cut to a char, so values such as 0xFF and 0 can sit in one literal list.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values) {
        result.append(static_cast<char>(value));
    }
    return result;
}

// Compares whole packages byte for byte: ASCII, empty, Chinese and emoji-folder names, several
// entries, and no entries.
TEST_F(KvpPackageTest, BuildsByteExactPackages)
{
    const QString smil = writeFile(QStringLiteral("a.smil"), QByteArray("xyz"));
    const QString empty = writeFile(QStringLiteral("empty.txt"), QByteArray());
    const QString chinese = writeFile(QStringLiteral("图片.jpg"), bytes({0xFF, 0xD8, 0x00}));
    const QString emoji = writeFile(QStringLiteral("\U0001F600/b.amr"), QByteArray("1"));

    struct Case {
        const char* what;
        QStringList paths;
        QByteArray expected;
    };
    // An empty file's entry is its name, the zero byte and four zero size bytes with no data. The
    // emoji folder drops out because only the base name is stored, and an empty list still builds
    // to an empty package.
    const Case cases[] = {
        {"xyz presentation", {smil},
         bytes({0x61, 0x2E, 0x73, 0x6D, 0x69, 0x6C, 0x00, 0x03, 0x00, 0x00, 0x00, 0x78, 0x79,
                0x7A})},
        {"zero-byte file", {empty}, QByteArray("empty.txt") + bytes({0, 0, 0, 0, 0})},
        {"Chinese name", {chinese},
         bytes({0xCD, 0xBC, 0xC6, 0xAC, '.', 'j', 'p', 'g', 0, 3, 0, 0, 0, 0xFF, 0xD8, 0x00})},
        {"folder the code page cannot hold", {emoji},
         QByteArray("b.amr") + bytes({0, 1, 0, 0, 0, '1'})},
        {"entries in the given order", {empty, smil},
         QByteArray("empty.txt") + bytes({0, 0, 0, 0, 0}) + QByteArray("a.smil")
             + bytes({0, 3, 0, 0, 0}) + QByteArray("xyz")},
        {"empty list", {}, QByteArray()},
    };
    for (const Case& testCase : cases) {
        const KvpBuildResult result = packora::buildKvpPackage(testCase.paths);
        EXPECT_EQ(result.status, Status::Built) << testCase.what;
        // Comparing spaced hex makes a failure show which byte differs.
        EXPECT_EQ(result.package.toHex(' '), testCase.expected.toHex(' ')) << testCase.what;
    }
}

// 0x010203 data bytes give size bytes 03 02 01 00: lowest byte first, and the fourth byte is
// written even when it is zero.
TEST_F(KvpPackageTest, SizeIsLittleEndianOverAllFourBytes)
{
    QByteArray data(0x010203, 'q');
    QByteArray package;
    packora::appendKvpEntry(package, QByteArray("n"), data);
    EXPECT_EQ(package.left(6), bytes({'n', 0, 0x03, 0x02, 0x01, 0x00}));
    EXPECT_EQ(package.size(), 6 + data.size());
}

// A missing file stops the build even though the file before it exists, and the package stays
// empty.
TEST_F(KvpPackageTest, MissingFileIsNamedAndStopsTheBuild)
{
    const QString present = writeFile(QStringLiteral("a.smil"), QByteArray("xyz"));
    const QString missing = pathOf(QStringLiteral("b.jpg"));

    // The missing path comes before the repeat of present, so the refusal must be for it and not
    // for a duplicate name.
    const KvpBuildResult result = packora::buildKvpPackage({present, missing, present});
    EXPECT_EQ(result.status, Status::MissingFile);
    EXPECT_EQ(result.path, missing);
    EXPECT_EQ(result.message, QStringLiteral("文件:") + missing + QStringLiteral("不存在"));
    EXPECT_TRUE(result.package.isEmpty());
}

TEST_F(KvpPackageTest, FileThatCannotGoIntoThePackageIsToldWhatIsWrongWithIt)
{
    const QString present = writeFile(QStringLiteral("a.smil"), QByteArray("xyz"));
    const QString folder = pathOf(QStringLiteral("folder.jpg"));
    QDir().mkpath(folder);
    const QString pipe = pathOf(QStringLiteral("pipe.amr"));
    ASSERT_TRUE(MakeSpecialNode(SpecialNode::Fifo, pipe));
    // A file named as such a name turned into the code page is not taken in its place.
    writeFile(QStringLiteral("?.jpg"), QByteArray("y"));

    struct Case {
        const char* what;
        QString path;
        QString complaint;
    };
    // The complaint quotes only the first run of characters the code page cannot hold. The Hangul
    // name gives “사진”, not the word after the space, and the Thai name leaves out its leading a.
    const Case cases[] = {
        {"folder", folder, QStringLiteral("是一个文件夹，不是文件")},
        {"named pipe", pipe, QStringLiteral("不是普通文件")},
        {"emoji in the name", writeFile(QStringLiteral("\U0001F600.jpg"), QByteArray("x")),
         QStringLiteral("的文件名含有GBK编码不能表示的字符“\U0001F600”，请改名后再保存")},
        {"Hangul in the name", writeFile(QStringLiteral("사진 사.jpg"), QByteArray("x")),
         QStringLiteral("的文件名含有GBK编码不能表示的字符“사진”，请改名后再保存")},
        {"Thai in the name", writeFile(QStringLiteral("a\u0E01.txt"), QByteArray("x")),
         QStringLiteral("的文件名含有GBK编码不能表示的字符“\u0E01”，请改名后再保存")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // The refused path sits between two copies of one file, so it is reached before the
        // duplicate name.
        const KvpBuildResult result = packora::buildKvpPackage({present, testCase.path, present});
        EXPECT_EQ(result.status, Status::Refused);
        EXPECT_EQ(result.path, testCase.path);
        EXPECT_EQ(result.message, QStringLiteral("文件:") + testCase.path + testCase.complaint);
        EXPECT_TRUE(result.package.isEmpty());
    }
}

// Refuses the second of two files whose base names match when case is ignored; the message names
// that file first and the earlier one after it.
TEST_F(KvpPackageTest, FilesOfOneNameAreRefusedNamingBoth)
{
    // The package keeps names only: neither pair could be told apart in it.
    struct Case {
        const char* what;
        QString first;
        QString second;
    };
    const Case cases[] = {
        {"one name in two folders", writeFile(QStringLiteral("a/pic.jpg"), QByteArray("1")),
         writeFile(QStringLiteral("b/pic.jpg"), QByteArray("22"))},
        {"names that differ in letter case",
         writeFile(QStringLiteral("c/Pic.JPG"), QByteArray("1")),
         writeFile(QStringLiteral("c/pic.jpg"), QByteArray("22"))},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const KvpBuildResult result = packora::buildKvpPackage({testCase.first, testCase.second});
        EXPECT_EQ(result.status, Status::Refused);
        EXPECT_EQ(result.path, testCase.second);
        EXPECT_EQ(result.message,
                  QStringLiteral("文件:") + testCase.second + QStringLiteral("与文件:")
                      + testCase.first
                      + QStringLiteral("同名（包中只存文件名，不分大小写），请改名后再保存"));
    }
}

TEST_F(KvpPackageTest, MediaAreCopiedInBoundedPiecesWithProgress)
{
    const QString big = writeFile(QStringLiteral("big.mp4"), QByteArray(5 * 1024 * 1024 + 7, 'v'));
    const QString smil = writeFile(QStringLiteral("a.smil"), QByteArray("xyz"));
    const packora::KvpPlan plan = packora::planKvpPackage({smil, big});
    ASSERT_EQ(plan.status, packora::KvpPlan::Status::Ready);
    // The a.smil entry is 14 bytes (6 name, 1 zero, 4 size, 3 data), and the big.mp4 entry adds 12
    // bytes of header (7 + 1 + 4) before its 5 MiB + 7 data bytes.
    EXPECT_EQ(plan.packageSize, 14 + 12 + 5 * 1024 * 1024 + 7);

    QByteArray package;
    qint64 largestPiece = 0;
    QList<qint64> reported;
    // The sink returns an empty string to go on. The progress callback gets bytes written and the
    // total, and returns true to go on.
    const packora::KvpOutcome outcome = packora::streamKvpPackage(
        plan,
        [&](const char* data, qint64 size) {
            largestPiece = std::max(largestPiece, size);
            package.append(data, size);
            return QString();
        },
        [&](qint64 written, qint64 total) {
            EXPECT_EQ(total, plan.packageSize);
            // Progress is reported after the sink has taken each piece, so written always equals
            // what the sink holds.
            EXPECT_EQ(written, package.size());
            reported.append(written);
            return true;
        });
    EXPECT_EQ(outcome.status, packora::KvpOutcome::Status::Done);
    // Streaming yields exactly the bytes buildKvpPackage makes in memory.
    EXPECT_EQ(package, packora::buildKvpPackage({smil, big}).package);
    EXPECT_EQ(package.size(), plan.packageSize);
    EXPECT_LE(largestPiece, 1024 * 1024);
    // 5 MiB + 7 bytes in pieces of at most 1 MiB need at least six pieces, so there are at least
    // six reports.
    EXPECT_GE(reported.size(), 6);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.last(), plan.packageSize);
}

TEST_F(KvpPackageTest, StreamingStopsWhenAskedOrWhenAFileChanged)
{
    const QString big = writeFile(QStringLiteral("big.mp4"), QByteArray(3 * 1024 * 1024, 'v'));
    const packora::KvpPlan plan = packora::planKvpPackage({big});
    const auto discard = [](const char*, qint64) { return QString(); };

    const packora::KvpOutcome cancelled = packora::streamKvpPackage(
        plan, discard, [](qint64 written, qint64) { return written < 1024 * 1024; });
    EXPECT_EQ(cancelled.status, packora::KvpOutcome::Status::Cancelled);

    // The plan recorded 3 MiB, then the file is shrunk to 1000 bytes and later grown to 4 MiB.
    // Each change must be caught as Failed.
    for (const qint64 size : {qint64(1000), qint64(4 * 1024 * 1024)}) {
        QFile(big).resize(size);
        const packora::KvpOutcome changed = packora::streamKvpPackage(plan, discard);
        EXPECT_EQ(changed.status, packora::KvpOutcome::Status::Failed);
        EXPECT_EQ(changed.message,
                  QStringLiteral("文件:") + big + QStringLiteral("在保存时被改动了，请重新保存"));
    }
}

// A file one byte past kLargestEntrySize is refused from its size alone, before any of it is read.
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

// A file with no permission bits cannot be opened, so it is refused with its path in the message.
// The test is skipped under root, which reads it anyway.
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

// A 100-byte file replaced by 3 bytes reads back as just those 3, with no tail of the old content.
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
    // No file is listed, so no temporary remains beside the folder.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList());
    // The folder and its content are left as they were.
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/inside")).isDir());
}

// With the folder read-and-enter only, a save can only overwrite an existing writable file in
// place. A read-only file, or no file at all, fails with the target named, and nothing is created.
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
            const TemporaryFolder scratch(pathOf(QStringLiteral("scratch")));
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
        // Hidden files count too: only the original file may be there, so no temporary was left in
        // the folder.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(),
                  testCase.fileExists ? 1 : 0);
        // Scratch must be empty as well, so nothing made there during the save outlives it.
        EXPECT_EQ(QDir(pathOf(QStringLiteral("scratch"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

// A 1024-byte limit stops the 3000-byte write in place, and the 100 earlier bytes are back
// afterwards with the size reason reported.
TEST_F(KvpPackageTest, FileWrittenInPlaceIsKeptWholeWhenTheRoomRunsOut)
{
    const QString folder = pathOf(QStringLiteral("locked"));
    const QString target = writeFile(QStringLiteral("locked/out.kvp"), QByteArray(100, 'o'));
    QString error;
    {
        const TemporaryFolder scratch(pathOf(QStringLiteral("scratch")));
        OrdinaryUser user(m_folder.path());
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        {
            FileSizeLimit limit(1024);
            error = packora::writeKvpPackage(target, QByteArray(3000, 'n'));
        }
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    }
    EXPECT_EQ(error, QStringLiteral("无法写入文件 ") + target + QStringLiteral(": 文件超出允许的大小"));
    EXPECT_EQ(readFile(target), QByteArray(100, 'o'));
}

}  // namespace
