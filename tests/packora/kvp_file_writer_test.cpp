/*
 * Checks how the package writer fails and what it leaves on disk. The cases cover faults in the
 * system write, a file size limit, targets that are pipes, sockets, devices or links, names at the
 * longest length, special permission bits, and folders where no new file may be made. faultyWrite
 * is passed to saveKvpPackage as its write function. It reads and advances the shared g_fault, so
 * each case must reset g_fault before it saves. The failure cases check three things: a message
 * naming the target and a reason, the earlier content still in place, and no extra file left in
 * the folder.
 */
#include "packora/kvp_file_writer.h"

#include "tests/packora/ordinary_user.h"
#include "tests/packora/package_fixture.h"
#include "tests/packora/special_files.h"

#include <QFileInfo>

#include <cerrno>

namespace {

// Adds to PackageFolderTest a listing of the test folder that shows leftovers of a failed save.
class KvpFileWriterTest : public PackageFolderTest {
protected:
    // Every file of the folder, hidden ones too: a failed write leaves no temporary behind.
    QStringList filesInFolder() const
    {
        // QDir::System lists pipes, sockets and device nodes too, so a special node left behind
        // would show up in the list.
        return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

// The system write of a disk that fails after a number of bytes.
struct WriteFault {
    // Number of bytes let through before the fault, counted over every call since g_fault was last
    // reset.
    qint64 failAfter = 0;
    int error = 0;  // 0: the write takes nothing and says nothing
    // Running total of bytes let through so far; each case sets it back to 0.
    qint64 written = 0;
};
// Set anew by each case and read and advanced by faultyWrite.
WriteFault g_fault;

// Passes writes on to ::write until failAfter bytes have gone, cutting the last write short at
// that limit, and then fails every call. A failing call returns -1 with errno set to error, or
// returns 0 with errno 0 when error is 0. Example: with failAfter 100000, a first write of 300000
// bytes lets 100000 through and returns 100000. The next call finds room 0 and returns -1 with
// ENOSPC.
ssize_t faultyWrite(int descriptor, const void* data, size_t size)
{
    const qint64 room = g_fault.failAfter - g_fault.written;
    if (room <= 0) {
        errno = g_fault.error;
        return g_fault.error == 0 ? 0 : -1;
    }
    // min keeps the write within the room left, so the file ends exactly failAfter bytes in.
    const ssize_t count = ::write(descriptor, data, std::min(size, static_cast<size_t>(room)));
    // A failed ::write returns -1 and adds nothing to the total.
    if (count > 0) {
        g_fault.written += count;
    }
    return count;
}

// Reuses one plan against an existing target, with faults at different points. Each save must fail
// with its own reason and leave out.kvp as it was.
TEST_F(KvpFileWriterTest, FailedWriteIsToldWithItsReasonAndKeepsTheEarlierFile)
{
    // 300000 data bytes make the package large enough that faults at 100000 and 200000 land inside
    // the data.
    const QString media = writeFile(QStringLiteral("media/clip.amr"), QByteArray(300000, 'a'));
    const QString target = writeFile(QStringLiteral("out.kvp"), QByteArray("old content"));
    const packora::KvpPlan plan = packora::planKvpPackage({media});
    ASSERT_EQ(plan.status, packora::KvpPlan::Status::Ready);

    struct Case {
        const char* what;
        qint64 failAfter;
        int error;
        const char* reason;
    };
    // A write that returns 0 with errno 0 is expected with the same reason as a full disk.
    const Case cases[] = {
        {"full disk at the first byte", 0, ENOSPC, "磁盘空间不足"},
        {"full disk within the data", 100000, ENOSPC, "磁盘空间不足"},
        {"write that takes nothing", 4096, 0, "磁盘空间不足"},
        {"quota used up", 10, EDQUOT, "超出磁盘配额"},
        {"disk error", 200000, EIO, "磁盘读写出错"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // written starts at 0 so each case counts its bytes from its own first write.
        g_fault = {testCase.failAfter, testCase.error, 0};
        const packora::KvpOutcome outcome =
            packora::saveKvpPackage(target, plan, {}, faultyWrite);
        EXPECT_EQ(outcome.status, packora::KvpOutcome::Status::Failed);
        EXPECT_EQ(outcome.message, QStringLiteral("无法写入文件 ") + target + QStringLiteral(": ")
                                       + QString::fromUtf8(testCase.reason));
        EXPECT_EQ(readFile(target), QByteArray("old content"));
        // Only out.kvp is left, so no partly written temporary stays beside it.
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("out.kvp")});
    }
}

// Under a process file size limit, writing a larger package fails with the size reason and leaves
// the earlier file untouched.
TEST_F(KvpFileWriterTest, WritePastTheFileSizeLimitFailsWithItsReason)
{
    // The small package fits a write buffer, the larger one does not: both fail alike.
    struct Case {
        const char* what;
        qsizetype packageSize;
        rlim_t limit;
    };
    const Case cases[] = {
        {"3 KB package", 3000, 1024},
        {"300 KB package", 300000, 65536},
    };
    const QString target = writeFile(QStringLiteral("out.kvp"), QByteArray("old content"));
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QString error;
        {
            // The limit holds only inside these braces, so the checks below read the target back
            // without it.
            FileSizeLimit limit(testCase.limit);
            ASSERT_TRUE(limit.isSet());
            error = packora::writeKvpPackage(target, QByteArray(testCase.packageSize, 'p'));
        }
        EXPECT_EQ(error, QStringLiteral("无法写入文件 ") + target
                             + QStringLiteral(": 文件超出允许的大小"));
        EXPECT_EQ(readFile(target), QByteArray("old content"));
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("out.kvp")});
    }
}

// Refuses pipes, sockets and device nodes at the target path without writing, and leaves each node
// of the same kind.
TEST_F(KvpFileWriterTest, TargetThatIsNoRegularFileIsRefusedAndLeftAlone)
{
    struct Case {
        const char* what;
        SpecialNode kind;
        mode_t nodeKind;
    };
    const Case cases[] = {
        {"named pipe", SpecialNode::Fifo, S_IFIFO},
        {"socket", SpecialNode::Socket, S_IFSOCK},
        {"device node", SpecialNode::CharacterDevice, S_IFCHR},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString target = pathOf(QString::fromUtf8(testCase.what) + QStringLiteral(".kvp"));
        // Making a device node may fail without root, so only that kind may be skipped; the pipe
        // and the socket must be made.
        if (!MakeSpecialNode(testCase.kind, target)) {
            EXPECT_EQ(testCase.kind, SpecialNode::CharacterDevice) << "only a device needs root";
            continue;
        }
        const QString error = packora::writeKvpPackage(target, QByteArray("new"));
        EXPECT_EQ(error, QStringLiteral("无法保存到 ") + target
                             + QStringLiteral(": 这不是普通文件（管道或设备），请另选文件名"));
        // The type bits are unchanged, so the node was neither replaced by a regular file nor
        // removed.
        EXPECT_EQ(NodeKind(target), testCase.nodeKind);
        QFile::remove(target);
    }
    // Since filesInFolder also lists special nodes, an empty list shows each node was removed and
    // nothing was created beside it.
    EXPECT_EQ(filesInFolder(), QStringList());
}

// Saving through a symbolic link writes the file it points at. The link stays a link, and the real
// file gets the new bytes and keeps its 0600 mode.
TEST_F(KvpFileWriterTest, LinkedTargetReplacesTheFileItNamesAndKeepsItsRights)
{
    const QString real = writeFile(QStringLiteral("real.kvp"), QByteArray("old content"));
    QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString link = pathOf(QStringLiteral("link.kvp"));
    ASSERT_TRUE(QFile::link(real, link));

    EXPECT_EQ(packora::writeKvpPackage(link, QByteArray("new")), QString());

    EXPECT_EQ(NodeKind(link), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(readFile(real), QByteArray("new"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &status), 0);
    // 07777 masks off the type bits and keeps the permission and special bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// A name as long as the file system takes leaves room for the hidden name of the new file.
TEST_F(KvpFileWriterTest, NamesUpToTheLongestAllowedAreSaved)
{
    // Each name is length - 4 letters plus ".kvp", so the loop tries names of 246 to 255
    // characters.
    for (int length = 246; length <= 255; ++length) {
        SCOPED_TRACE(length);
        const QString name = QString(length - 4, QLatin1Char('k')) + QStringLiteral(".kvp");
        const QString target = pathOf(name);
        EXPECT_EQ(packora::writeKvpPackage(target, QByteArray("first")), QString());
        // The second save goes over an existing file of the same long name, and it too must
        // succeed.
        EXPECT_EQ(packora::writeKvpPackage(target, QByteArray("second")), QString());
        EXPECT_EQ(readFile(target), QByteArray("second"));
        EXPECT_EQ(filesInFolder(), QStringList{name});
        QFile::remove(target);
    }
}

// Saving over a file keeps its permission bits but drops setuid, setgid and sticky (07775 becomes
// 0775), while owner and group stay as they were.
TEST_F(KvpFileWriterTest, ReplacementTakesNoSpecialBitsAndKeepsOwnerAndGroup)
{
    struct Case {
        const char* what;
        mode_t before;
        mode_t after;
    };
    const Case cases[] = {
        {"setuid", 04755, 0755},     {"setgid", 02750, 0750}, {"sticky", 01644, 0644},
        {"all three", 07775, 0775},  {"plain", 0640, 0640},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString target = writeFile(QStringLiteral("out.kvp"), QByteArray("old"));
        const QByteArray name = QFile::encodeName(target);
        // Only root can hand the file to another user; other users check that their own ownership
        // is kept.
        if (::geteuid() == 0) {
            // Another user's package, saved over by root.
            ASSERT_EQ(::chown(name.constData(), OrdinaryUser::Nobody, OrdinaryUser::Nobody), 0);
        }
        ASSERT_EQ(::chmod(name.constData(), testCase.before), 0);
        struct stat earlier {};
        ASSERT_EQ(::stat(name.constData(), &earlier), 0);
        // If chmod had not set the special bits, the check after saving would prove nothing.
        ASSERT_EQ(earlier.st_mode & 07777, testCase.before);

        EXPECT_EQ(packora::writeKvpPackage(target, QByteArray("new")), QString());

        struct stat now {};
        ASSERT_EQ(::stat(name.constData(), &now), 0);
        EXPECT_EQ(now.st_mode & 07777, testCase.after);
        EXPECT_EQ(now.st_uid, earlier.st_uid);
        EXPECT_EQ(now.st_gid, earlier.st_gid);
        EXPECT_EQ(readFile(target), QByteArray("new"));
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("out.kvp")});
    }
}

// Where the folder allows no new file, a write that fails while the package is overwritten
// in place puts the earlier bytes back; nothing is left in the temporary folder.
TEST_F(KvpFileWriterTest, FailedWriteInPlacePutsTheEarlierPackageBack)
{
    const QString media = writeFile(QStringLiteral("media/clip.amr"), QByteArray(300000, 'a'));
    QByteArray earlier;
    // Varied bytes (index * 7 cut to a char) let a restored file be told apart from leftover new
    // bytes or a zero fill.
    for (int index = 0; index < 5000; ++index) {
        earlier.append(static_cast<char>(index * 7));
    }
    const QString folder = pathOf(QStringLiteral("locked"));
    const QString target = writeFile(QStringLiteral("locked/out.kvp"), earlier);
    const QString scratchFolder = pathOf(QStringLiteral("scratch"));
    const packora::KvpPlan plan = packora::planKvpPackage({media});
    ASSERT_EQ(plan.status, packora::KvpPlan::Status::Ready);

    struct Case {
        const char* what;
        qint64 failAfter;  // bytes written in place before the fault
        int error;
        const char* reason;
    };
    // The plan holds one entry: an 8-byte name, a zero byte, four size bytes and 300000 data
    // bytes, 300013 in all. The first case therefore faults at the first byte written in place,
    // and the second faults 150000 bytes in, past the 5000 earlier bytes.
    const Case cases[] = {
        {"disk error at the first byte", 0, EIO, "磁盘读写出错"},
        {"full disk past the earlier length", 150000, ENOSPC, "磁盘空间不足"},
        {"write that takes nothing", 3000, 0, "磁盘空间不足"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // The whole package is made in the temporary folder first, then written in place.
        g_fault = {plan.packageSize + testCase.failAfter, testCase.error, 0};
        packora::KvpOutcome outcome;
        {
            const TemporaryFolder scratch(scratchFolder);
            OrdinaryUser user(m_folder.path());
            // With only read and enter rights on locked, no new file can be made beside out.kvp,
            // so the save has to overwrite it in place.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            outcome = packora::saveKvpPackage(target, plan, {}, faultyWrite);
            // Write right comes back inside the braces, so files in the folder can be changed
            // again afterwards.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        }
        EXPECT_EQ(outcome.status, packora::KvpOutcome::Status::Failed);
        EXPECT_EQ(outcome.message, QStringLiteral("无法写入文件 ") + target + QStringLiteral(": ")
                                       + QString::fromUtf8(testCase.reason));
        // Equality checks the length too, so after the longer failed write the file was cut back
        // to exactly its 5000 earlier bytes.
        EXPECT_EQ(readFile(target), earlier);
        EXPECT_EQ(QDir(scratchFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

}  // namespace
