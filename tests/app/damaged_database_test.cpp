// The real program, offscreen, on an account whose main database cannot be used: it says so
// and ends with a failure.
#include "app/single_instance.h"
#include "core/ini_file.h"
#include "data/database_files.h"
#include "data/string_cipher.h"
#include "tests/support/as_nobody.h"
#include "tests/support/hang_guard.h"
#include "tests/support/shared_folder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Used both for the account folder and as the Username written to system.ini.
const QString Account = QStringLiteral("v10001");

enum class Damage { Truncated, RandomBytes, Folder, Unreadable, ReadOnlyFolder };

// One parameter row. name becomes the test's suffix and damage picks the branch of the switch. A
// row with needsNonRoot is skipped when running as root without setpriv.
struct DamageCase {
    const char *name;
    Damage damage;
    // Root reads and writes whatever the mode says: such a row needs another user.
    bool needsNonRoot;
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const DamageCase &row, std::ostream *out)
{
    *out << row.name;
}

constexpr uid_t Nobody = 65534;

// Hands the tree to another user, so that a program run as that user meets the modes.
void giveTo(const QString &path, uid_t user)
{
    // The root of the tree is changed first. lchown on each entry below it changes symbolic links
    // themselves rather than what they point to.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user, user), 0) << qPrintable(path);
    QDirIterator entries(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        ASSERT_EQ(::lchown(QFile::encodeName(entries.next()).constData(), user, user), 0);
}

// Mode and content of every entry below the folder, by relative path.
QMap<QString, QString> snapshot(const QString &folder)
{
    // entryInfoList reads direct entries only. Each value is the octal st_mode, plus a space and
    // the SHA-256 hex of the content when the file opens for reading, so a file that cannot be
    // read is compared by mode alone.
    QMap<QString, QString> entries;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                   | QDir::Hidden | QDir::System)) {
        struct stat status {};
        ::stat(QFile::encodeName(info.filePath()).constData(), &status);
        QString value = QString::number(status.st_mode, 8);
        QFile file(info.filePath());
        if (info.isFile() && file.open(QIODevice::ReadOnly))
            value += u' ' + QString::fromLatin1(
                         QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                             .toHex());
        entries.insert(info.fileName(), value);
    }
    return entries;
}

class DamagedDatabase : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDatabase, NamesTheFileEndsCleanlyAndChangesNothing)
{
    const DamageCase &row = GetParam();
    // Run as root, the program runs as nobody, whom the modes do stop.
    const QString setpriv = ::geteuid() == 0
                                ? QStandardPaths::findExecutable(QStringLiteral("setpriv"))
                                : QString();
    if (row.needsNonRoot && ::geteuid() == 0 && setpriv.isEmpty())
        GTEST_SKIP() << "root reads and writes regardless of the mode, and setpriv (util-linux) "
                        "is not there to run the program as another user";

    // Where the other user can reach it: a temp folder open to its owner only would not do.
    QTemporaryDir temporary(SharedTestFolder(QStringLiteral(TELVORO_TEST_OUTPUT_DIR))
                            + QStringLiteral("/damaged-XXXXXX"));
    ASSERT_TRUE(temporary.isValid());
    // The program's own temp and runtime folders, which its user can write.
    const QString programTemp = temporary.path() + QStringLiteral("/tmp");
    const QString programRuntime = temporary.path() + QStringLiteral("/runtime");
    // 0700 keeps these folders to their owner, and after giveTo that owner is the program's user.
    for (const QString &path : {programTemp, programRuntime}) {
        ASSERT_TRUE(QDir().mkdir(path));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0);
    }
    // The user's own folder as home, open to others: its mode stays.
    const QString home = temporary.path() + QStringLiteral("/home/");
    ASSERT_TRUE(QDir().mkdir(home));
    // Set explicitly so the last check can tell whether the program changed the home folder's
    // mode.
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0755), 0);
    database_files::EnsureTemplates(home, QDateTime::currentDateTime());
    {
        QFile configTemplate(home + QStringLiteral("config.ini"));
        ASSERT_TRUE(configTemplate.open(QIODevice::WriteOnly));
        configTemplate.write("[system]\n");
    }
    // An empty result from MakeAccountFolder is taken as success.
    ASSERT_TRUE(database_files::MakeAccountFolder(home, Account).isEmpty());
    {
        IniFile system(home + QStringLiteral("system.ini"));
        system.writeString(QStringLiteral("system"), QStringLiteral("Username"), Account);
        system.writeString(QStringLiteral("system"), QStringLiteral("Password"),
                           EncryptText(QStringLiteral("demo10001"),
                                       QString::fromLatin1(DefaultCipherKey)));
        ASSERT_TRUE(system.updateFile());
    }
    const QString folder = database_files::AccountFolder(home, Account);
    const QString mainFile = folder + QStringLiteral("netlkt.dll");
    QFile file(mainFile);
    switch (row.damage) {
    case Damage::Truncated:
        // Keeps the first third of the file, so a 30000-byte file is cut to 10000 bytes.
        ASSERT_TRUE(file.resize(file.size() / 3));
        break;
    case Damage::RandomBytes: {
        // Opening WriteOnly truncates, so the file ends up as exactly 8192 random bytes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray noise(8192, Qt::Uninitialized);
        for (char &byte : noise)
            byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        file.write(noise);
        file.close();
        break;
    }
    case Damage::Folder:
        ASSERT_TRUE(file.remove());
        // A folder now stands where the file was, under the same name.
        ASSERT_TRUE(QDir().mkdir(mainFile));
        break;
    case Damage::Unreadable:
        ASSERT_EQ(::chmod(QFile::encodeName(mainFile).constData(), 0), 0);
        break;
    case Damage::ReadOnlyFolder:
        // 0500 lets the owner list and enter the folder but not create or remove entries in it.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
        break;
    }
    if (!setpriv.isEmpty())
        giveTo(temporary.path(), Nobody);
    // Taken after the damage and the ownership change, so the comparison covers only what the
    // program does.
    const QMap<QString, QString> before = snapshot(folder);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Config, temp and runtime paths all point inside the temporary tree, so the run writes
    // nothing outside it.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), temporary.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("TMPDIR"), programTemp);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), programRuntime);
    QProcess telvoro;
    telvoro.setProcessEnvironment(environment);
    QStringList command =
        AsNobody(setpriv, {QStringLiteral(TELVORO_BINARY), QStringLiteral("--home"), home});
    // The command's first entry is the program and the rest are its arguments.
    telvoro.start(command.takeFirst(), command);
    ASSERT_TRUE(telvoro.waitForStarted(HangGuardMilliseconds));
    // The wait is bounded; a run that does not end in time is killed and then reported by the
    // fatal check below.
    const bool finished = telvoro.waitForFinished(HangGuardMilliseconds);
    if (!finished)
        telvoro.kill();
    const QString errors = QString::fromUtf8(telvoro.readAllStandardError());
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // The folder's write bit was restored before this first fatal check, so an early return still
    // lets QTemporaryDir delete its contents.
    ASSERT_TRUE(finished) << errors.toStdString();
    EXPECT_EQ(telvoro.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    // A normal exit with a nonzero code is the failure expected: the program ended itself rather
    // than crashing or being killed.
    EXPECT_NE(telvoro.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("账号数据库无法使用")) && errors.contains(mainFile))
        << errors.toStdString();
    // Neither the lock file in home nor the single-instance server entry in the program's temp
    // folder may remain.
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("Quenlowcl.lock")));
    EXPECT_FALSE(QFile::exists(programTemp + u'/' + SingleInstance(home).serverName()));
    EXPECT_EQ(snapshot(folder), before);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(home).constData(), &status), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits of st_mode.
    EXPECT_EQ(status.st_mode & 07777, 0755u);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    ::chmod(QFile::encodeName(mainFile).constData(), 0600);
    // Ownership goes back to uid 0, the user that handed it away, so the test process can remove
    // the tree.
    if (!setpriv.isEmpty())
        giveTo(temporary.path(), 0);
}

// The lambda makes each case's name the test's suffix, so Damage::Unreadable runs as
// Cases/DamagedDatabase.NamesTheFileEndsCleanlyAndChangesNothing/ModeNone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDatabase,
    ::testing::Values(DamageCase{"Truncated", Damage::Truncated, false},
                      DamageCase{"RandomBytes", Damage::RandomBytes, false},
                      DamageCase{"Folder", Damage::Folder, false},
                      DamageCase{"ModeNone", Damage::Unreadable, true},
                      DamageCase{"ReadOnlyFolder", Damage::ReadOnlyFolder, true}),
    [](const ::testing::TestParamInfo<DamageCase> &info) {
        return std::string(info.param.name);
    });

} // namespace
