#include "packora/kvp_file_writer.h"

#include "packora/system_error_text.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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

// The folder lets no new file be made: the existing file takes the package in place.
KvpOutcome writeInPlace(const QString& shownPath, const QByteArray& target, qint64 size,
                        const std::function<KvpOutcome(const KvpSink&)>& produce,
                        SystemWrite systemWrite)
{
    const int descriptor = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return KvpOutcome::failed(cannotCreate(shownPath, errno));
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return KvpOutcome::failed(refuseKvpTarget(shownPath));
    }
    ::fcntl(descriptor, F_SETFL, 0);
    // The room is taken before the old bytes are touched, so a full disk leaves them whole.
    const int reserved = size > 0 ? ::posix_fallocate(descriptor, 0, size) : 0;
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
        (void)::ftruncate(descriptor, status.st_size);
        ::close(descriptor);
        return KvpOutcome::failed(cannotWrite(shownPath, reserved));
    }
    const KvpOutcome outcome = produce(descriptorSink(descriptor, shownPath, systemWrite));
    if (outcome.status != KvpOutcome::Status::Done) {
        ::close(descriptor);
        return outcome;
    }
    const off_t end = ::lseek(descriptor, 0, SEEK_CUR);
    const int error = end < 0 || ::ftruncate(descriptor, end) != 0 ? errno : 0;
    const int closed = syncAndClose(descriptor);
    if (error != 0 || closed != 0) {
        return KvpOutcome::failed(cannotWrite(shownPath, error != 0 ? error : closed));
    }
    return outcome;
}

}  // namespace

QString refuseKvpTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile()) {
        return QString();
    }
    if (info.isDir()) {
        return QStringLiteral("无法保存到 ") + path + QStringLiteral(": 这是一个文件夹");
    }
    return QStringLiteral("无法保存到 ") + path
           + QStringLiteral(": 这不是普通文件（管道或设备），请另选文件名");
}

KvpOutcome writeKvpFile(const QString& path, qint64 size,
                        const std::function<KvpOutcome(const KvpSink&)>& produce,
                        SystemWrite systemWrite)
{
    const QString refusal = refuseKvpTarget(path);
    if (!refusal.isEmpty()) {
        return KvpOutcome::failed(refusal);
    }
    // A link is followed, so the link stays and the file it names is replaced.
    const QFileInfo info(path);
    const QString targetPath = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    const QByteArray target = QFile::encodeName(targetPath);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;

    QByteArray temporary = QFile::encodeName(QFileInfo(targetPath).absolutePath()
                                             + QStringLiteral("/.")
                                             + QFileInfo(targetPath).fileName())
                           + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) {
            return writeInPlace(path, target, size, produce, systemWrite);
        }
        return KvpOutcome::failed(cannotCreate(path, error));
    }
    ::fchmod(descriptor, exists ? (existing.st_mode & 07777) : modeForNewFile());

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
