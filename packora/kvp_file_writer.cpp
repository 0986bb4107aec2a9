#include "packora/kvp_file_writer.h"

#include "packora/system_error_text.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace packora {

namespace {

QString failureText(const QString& action, const QString& path, int error)
{
    return action + path + QStringLiteral(": ") + systemErrorText(error);
}

QString cannotCreate(const QString& path, int error)
{
    return failureText(QStringLiteral("无法创建文件 "), path, error);
}

QString cannotWrite(const QString& path, int error)
{
    return failureText(QStringLiteral("无法写入文件 "), path, error);
}

// Hands every byte to the system, or says why it could not.
KvpSink descriptorSink(int descriptor, const QString& path, SystemWrite systemWrite)
{
    return [=](const char* data, qint64 size) {
        while (size > 0) {
            const ssize_t count = systemWrite(descriptor, data, static_cast<size_t>(size));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                // A write that takes nothing without an error is a full disk.
                return cannotWrite(path, count < 0 ? errno : ENOSPC);
            }
            data += count;
            size -= count;
        }
        return QString();
    };
}

// Flushes and closes; the error of either, or 0.
int syncAndClose(int descriptor)
{
    int error = ::fsync(descriptor) == 0 ? 0 : errno;
    if (::close(descriptor) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

QString refusal(const QString& path, const QString& reason)
{
    return QStringLiteral("无法保存到 ") + path + QStringLiteral(": ") + reason;
}

// Why a node that exists cannot take a package; empty for a regular file.
QString refuseNode(const QString& path, const struct stat& status)
{
    if (S_ISREG(status.st_mode)) {
        return QString();
    }
    if (S_ISDIR(status.st_mode)) {
        return refusal(path, QStringLiteral("这是一个文件夹"));
    }
    return refusal(path, QStringLiteral("这不是普通文件（管道或设备），请另选文件名"));
}

// The hidden name a new file takes in folder: short, so that any name the target may have
// leaves room for it.
QByteArray temporaryName(const QByteArray& folder)
{
    return folder + "/.pkXXXXXX";
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// Follows the links at path to the name that is to hold the package, which need not exist
// yet; 0, or the error that stops it (ELOOP for a loop of links).
int followLinks(const QByteArray& path, QByteArray& target)
{
    constexpr int kLinkDepth = 40;
    target = path;
    for (int depth = 0; depth < kLinkDepth; ++depth) {
        struct stat status {};
        if (::lstat(target.constData(), &status) != 0) {
            return errno == ENOENT ? 0 : errno;
        }
        if (!S_ISLNK(status.st_mode)) {
            return 0;
        }
        QByteArray named(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(target.constData(), named.data(), PATH_MAX);
        if (length < 0) {
            return errno;
        }
        if (length >= PATH_MAX) {
            return ENAMETOOLONG;
        }
        named.truncate(length);
        const qsizetype slash = target.lastIndexOf('/');
        target = named.startsWith('/') || slash < 0 ? named : target.left(slash + 1) + named;
    }
    return ELOOP;
}

// A file of the temporary folder for a save that the package's own folder cannot hold;
// -1 with errno set on failure. Where kept is null it has no name and goes when closed.
int makeScratchFile(QByteArray* kept)
{
    QByteArray name = temporaryName(QFile::encodeName(QDir::tempPath()));
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor >= 0) {
        if (kept) {
            *kept = name;
        } else {
            ::unlink(name.constData());
        }
    }
    return descriptor;
}

// Copies size bytes from the start of one file to the start of another; 0 or the error.
int copyFromStart(int from, int to, qint64 size, SystemWrite systemWrite)
{
    if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0) {
        return errno;
    }
    QByteArray block(static_cast<qsizetype>(std::min<qint64>(size, 1024 * 1024)) + 1,
                     Qt::Uninitialized);
    while (size > 0) {
        const ssize_t got =
            ::read(from, block.data(), static_cast<size_t>(std::min<qint64>(size, block.size())));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0 ? errno : EIO;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t count =
                systemWrite(to, block.constData() + done, static_cast<size_t>(got - done));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                return count < 0 ? errno : ENOSPC;
            }
            done += count;
        }
        size -= got;
    }
    return 0;
}

// Gives the file exactly the first size bytes of from, on disk; 0 or the error.
int overwrite(int descriptor, int from, qint64 size, SystemWrite systemWrite)
{
    if (const int error = copyFromStart(from, descriptor, size, systemWrite); error != 0) {
        return error;
    }
    if (::ftruncate(descriptor, size) != 0 || ::fsync(descriptor) != 0) {
        return errno;
    }
    return 0;
}

// The folder lets no new file be made beside the package. The whole new package is first
// made in the temporary folder and the earlier one copied there; only then is the package
// overwritten in place, and should that fail, the earlier bytes are put back. A cancel or a
// failure before that point leaves the package untouched.
KvpOutcome writeInPlace(const QString& shownPath, const QByteArray& target, qint64 size,
                        const std::function<KvpOutcome(const KvpSink&)>& produce,
                        SystemWrite systemWrite)
{
    const int descriptor = ::open(target.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return KvpOutcome::failed(cannotCreate(shownPath, errno));
    }
    const auto closeAll = [](std::initializer_list<int> descriptors) {
        for (const int each : descriptors) {
            if (each >= 0) {
                ::close(each);
            }
        }
    };
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        closeAll({descriptor});
        return KvpOutcome::failed(refuseNode(shownPath, status));
    }
    ::fcntl(descriptor, F_SETFL, 0);
    const auto noScratch = [&](int error) {
        return KvpOutcome::failed(refusal(
            shownPath, QStringLiteral("所在文件夹不允许新建文件，临时文件夹 ")
                           + QDir::toNativeSeparators(QDir::tempPath())
                           + QStringLiteral(" 也无法使用（") + systemErrorText(error)
                           + QStringLiteral("），原文件未改动")));
    };

    const int staged = makeScratchFile(nullptr);
    if (staged < 0) {
        const int error = errno;
        closeAll({descriptor});
        return noScratch(error);
    }
    const KvpOutcome outcome = produce(descriptorSink(staged, shownPath, systemWrite));
    if (outcome.status != KvpOutcome::Status::Done) {
        closeAll({descriptor, staged});
        return outcome;
    }
    // Only a package of the planned size goes over the earlier one.
    if (::lseek(staged, 0, SEEK_CUR) != size) {
        closeAll({descriptor, staged});
        return KvpOutcome::failed(
            refusal(shownPath, QStringLiteral("新包的大小与预计的不符，原文件未改动")));
    }

    QByteArray keptName;
    const int kept = makeScratchFile(&keptName);
    const int keptError = kept < 0 ? errno : overwrite(kept, descriptor, status.st_size, ::write);
    if (keptError != 0) {
        if (kept >= 0) {
            ::unlink(keptName.constData());
        }
        closeAll({descriptor, staged, kept});
        return noScratch(keptError);
    }

    // Setuid, setgid and sticky bits never stay on a file whose contents change.
    if ((status.st_mode & 07000) != 0) {
        (void)::fchmod(descriptor, status.st_mode & 0777);
    }
    // The room is taken before the old bytes are touched, so a full disk leaves them whole.
    int error = size > 0 ? ::posix_fallocate(descriptor, 0, size) : 0;
    if (error == EOPNOTSUPP || error == EINVAL) {
        error = 0;
    }
    if (error == 0) {
        error = overwrite(descriptor, staged, size, systemWrite);
    }
    QString message;
    if (error != 0) {
        message = cannotWrite(shownPath, error);
        if (overwrite(descriptor, kept, status.st_size, ::write) != 0) {
            message += QStringLiteral("；原文件的副本保存在 ") + QFile::decodeName(keptName);
            keptName.clear();
        }
    }
    if (!keptName.isEmpty()) {
        ::unlink(keptName.constData());
    }
    const int closed = ::close(descriptor) == 0 ? 0 : errno;
    closeAll({staged, kept});
    if (message.isEmpty() && closed != 0) {
        message = cannotWrite(shownPath, closed);
    }
    return message.isEmpty() ? outcome : KvpOutcome::failed(message);
}

// Whether the saver may not change the file: no one may write it, or not this user.
bool isReadOnly(const QByteArray& target, const struct stat& status)
{
    return (status.st_mode & 0222) == 0
           || ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0;
}

}  // namespace

QString refuseKvpTarget(const QString& path)
{
    QByteArray target;
    struct stat status {};
    if (followLinks(QFile::encodeName(path), target) != 0
        || ::stat(target.constData(), &status) != 0) {
        return QString();
    }
    return refuseNode(path, status);
}

KvpOutcome writeKvpFile(const QString& path, qint64 size,
                        const std::function<KvpOutcome(const KvpSink&)>& produce,
                        SystemWrite systemWrite)
{
    // A link is followed, so the link stays and the file it names is replaced or made.
    QByteArray target;
    if (const int error = followLinks(QFile::encodeName(path), target); error != 0) {
        return KvpOutcome::failed(
            error == ELOOP ? refusal(path, QStringLiteral("符号链接形成循环（或层数太多），"
                                                          "请另选文件名"))
                           : cannotCreate(path, error));
    }
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists) {
        if (const QString refused = refuseNode(path, existing); !refused.isEmpty()) {
            return KvpOutcome::failed(refused);
        }
        if (isReadOnly(target, existing)) {
            return KvpOutcome::failed(
                refusal(path, QStringLiteral("文件是只读的，请另选文件名或先去掉它的只读属性")));
        }
    }

    QByteArray temporary = temporaryName(folderOf(target));
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) {
            return writeInPlace(path, target, size, produce, systemWrite);
        }
        return KvpOutcome::failed(cannotCreate(path, error));
    }
    if (exists) {
        // The owner and group stay where the saver may keep them; the mode never carries
        // setuid, setgid or sticky bits to the new file.
        if (::fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
            (void)::fchown(descriptor, static_cast<uid_t>(-1), existing.st_gid);
        }
        ::fchmod(descriptor, existing.st_mode & 0777);
    } else {
        ::fchmod(descriptor, modeForNewFile());
    }

    const auto discard = [&](const KvpOutcome& outcome) {
        ::unlink(temporary.constData());
        return outcome;
    };
    KvpOutcome outcome = produce(descriptorSink(descriptor, path, systemWrite));
    if (outcome.status != KvpOutcome::Status::Done) {
        ::close(descriptor);
        return discard(outcome);
    }
    if (const int error = syncAndClose(descriptor); error != 0) {
        return discard(KvpOutcome::failed(cannotWrite(path, error)));
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        return discard(KvpOutcome::failed(cannotCreate(path, errno)));
    }
    return outcome;
}

KvpOutcome saveKvpPackage(const QString& path, const KvpPlan& plan, const KvpProgress& progress,
                          SystemWrite systemWrite)
{
    return writeKvpFile(
        path, plan.packageSize,
        [&](const KvpSink& sink) { return streamKvpPackage(plan, sink, progress); }, systemWrite);
}

QString writeKvpPackage(const QString& path, const QByteArray& package)
{
    return writeKvpFile(path, package.size(), [&](const KvpSink& sink) {
               const QString error = sink(package.constData(), package.size());
               return error.isEmpty() ? KvpOutcome() : KvpOutcome::failed(error);
           }).message;
}

}  // namespace packora
