/*
 * Turns a list of media paths into a package in which each entry is the file's name in the code
 * page, a zero byte, its size as four bytes lowest first, then its bytes. planKvpPackage checks
 * every path and works out entries and total size without reading content; streamKvpPackage
 * reopens each file, confirms it still matches the plan and feeds heads and content to a sink with
 * progress. buildKvpPackage runs both into memory.
 */
#include "packora/kvp_package.h"

#include "packora/ansi_code_page.h"
#include "packora/system_error_text.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace packora {

namespace {

// Media are copied through a buffer of this size, whatever their length.
constexpr qint64 kCopyBlock = 1024 * 1024;

QString fileText(const QString& path)
{
    return QStringLiteral("文件:") + path;
}

QString tooLargeMessage(const QString& path)
{
    return fileText(path) + QStringLiteral("太大，不能超过4GB");
}

QString cannotReadMessage(const QString& path, int error)
{
    return QStringLiteral("无法读取文件 ") + path + QStringLiteral(": ") + systemErrorText(error);
}

// Used when a file no longer matches its plan: another size or type on reopening, or fewer bytes
// than planned.
QString changedMessage(const QString& path)
{
    return fileText(path) + QStringLiteral("在保存时被改动了，请重新保存");
}

// Carries only the first failing path and its message; entries stay empty.
KvpPlan refused(const QString& path, const QString& message)
{
    KvpPlan plan;
    plan.status = KvpPlan::Status::Refused;
    plan.path = path;
    plan.message = message;
    return plan;
}

// The characters of a name that the code page cannot hold, each once.
QString charactersOutsideCodePage(const QString& name)
{
    QString outside;
    for (const char32_t codePoint : name.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        // A character is outside when the round trip through the code page does not give it back
        // unchanged.
        if (fromAnsiCodePage(toAnsiCodePage(character)) != character
            && !outside.contains(character)) {
            outside += character;
        }
    }
    return outside;
}

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    // A negative value, as from a failed open, is held but never closed.
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Opens a listed file for reading without ever waiting on it; -1 with errno set on failure.
int openForReading(const QString& path)
{
    // O_NONBLOCK keeps an open of a pipe from waiting for a writer.
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Example: a 300-byte file named a.smil gives a.smil, 00, then 2C 01 00 00, eleven bytes before
// its content.
QByteArray entryHead(const KvpEntry& entry)
{
    QByteArray head = entry.name;
    head.append('\0');
    // The size is cut to 32 bits; planKvpPackage refuses files over kLargestEntrySize before this.
    const auto size = static_cast<quint32>(entry.size);
    for (int shift = 0; shift < 32; shift += 8) {
        head.append(static_cast<char>((size >> shift) & 0xFF));
    }
    return head;
}

}  // namespace

void appendKvpEntry(QByteArray& package, const QByteArray& name, const QByteArray& data)
{
    package.append(entryHead({QString(), name, data.size()}));
    package.append(data);
}

// The first failing check returns at once, so one problem is reported per save. Each file is
// opened and closed only to prove it is readable now.
KvpPlan planKvpPackage(const QStringList& paths)
{
    KvpPlan plan;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            KvpPlan missing = refused(path, fileText(path) + QStringLiteral("不存在"));
            // A missing file gets its own status, which the window shows as information, not an
            // error.
            missing.status = KvpPlan::Status::MissingFile;
            return missing;
        }
        if (info.isDir()) {
            return refused(path, fileText(path) + QStringLiteral("是一个文件夹，不是文件"));
        }
        if (!info.isFile()) {
            // A pipe or device could block the window forever.
            return refused(path, fileText(path) + QStringLiteral("不是普通文件"));
        }
        // Only the name goes into the package, in the code page; the folder is read as it is.
        const QString outside = charactersOutsideCodePage(info.fileName());
        if (!outside.isEmpty()) {
            return refused(path, fileText(path) + QStringLiteral("的文件名含有GBK编码不能表示的字符“")
                                     + outside + QStringLiteral("”，请改名后再保存"));
        }
        if (info.size() > kLargestEntrySize) {
            return refused(path, tooLargeMessage(path));
        }
        // The package keeps names only, and the receiver takes names in either letter case
        // for one: a second file of the same name could not be told apart from the first.
        for (const KvpEntry& earlier : plan.entries) {
            if (QFileInfo(earlier.path).fileName().compare(info.fileName(), Qt::CaseInsensitive)
                == 0) {
                return refused(path, fileText(path) + QStringLiteral("与") + fileText(earlier.path)
                                         + QStringLiteral("同名（包中只存文件名，不分大小写），"
                                                          "请改名后再保存"));
            }
        }
        const Descriptor file(openForReading(path));
        if (file.get() < 0) {
            return refused(path, cannotReadMessage(path, errno));
        }
        plan.entries.append({path, toAnsiCodePage(info.fileName()), info.size()});
        // Each entry adds its head, the name's length plus five, and its content: a.smil of 100
        // bytes adds 6 + 1 + 4 + 100 = 111.
        plan.packageSize += entryHead(plan.entries.last()).size() + info.size();
    }
    return plan;
}

// Each file is reopened because it may have changed since planning; a size or type off the plan
// fails rather than leaving a head that does not match its content.
KvpOutcome streamKvpPackage(const KvpPlan& plan, const KvpSink& sink, const KvpProgress& progress)
{
    QByteArray block(static_cast<qsizetype>(kCopyBlock), Qt::Uninitialized);
    qint64 written = 0;
    const auto wrote = [&](qint64 count) {
        written += count;
        return !progress || progress(written, plan.packageSize);
    };
    // Progress is reported once at zero before any file is opened, so a cancel can come before
    // anything is written.
    if (!wrote(0)) {
        return {KvpOutcome::Status::Cancelled, QString()};
    }
    for (const KvpEntry& entry : plan.entries) {
        const Descriptor file(openForReading(entry.path));
        if (file.get() < 0) {
            return KvpOutcome::failed(cannotReadMessage(entry.path, errno));
        }
        struct stat status {};
        if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_size != entry.size) {
            return KvpOutcome::failed(changedMessage(entry.path));
        }
        ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
        const QByteArray head = entryHead(entry);
        QString error = sink(head.constData(), head.size());
        if (!error.isEmpty()) {
            return KvpOutcome::failed(error);
        }
        if (!wrote(head.size())) {
            return {KvpOutcome::Status::Cancelled, QString()};
        }
        // Content goes in blocks of at most kCopyBlock, with progress after each, so a cancel is
        // seen within one block.
        for (qint64 left = entry.size; left > 0;) {
            const ssize_t count = ::read(file.get(), block.data(),
                                         static_cast<size_t>(std::min(left, kCopyBlock)));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                return KvpOutcome::failed(cannotReadMessage(entry.path, errno));
            }
            // End of file before the planned size means the file shrank after the check above.
            if (count == 0) {
                return KvpOutcome::failed(changedMessage(entry.path));
            }
            error = sink(block.constData(), count);
            if (!error.isEmpty()) {
                return KvpOutcome::failed(error);
            }
            left -= count;
            if (!wrote(count)) {
                return {KvpOutcome::Status::Cancelled, QString()};
            }
        }
    }
    // The default outcome is the success callers test for.
    return {};
}

// Any planning status other than Ready is carried over with its path; a stream failure becomes
// Refused with the stream's message.
KvpBuildResult buildKvpPackage(const QStringList& paths)
{
    KvpBuildResult result;
    const KvpPlan plan = planKvpPackage(paths);
    if (plan.status != KvpPlan::Status::Ready) {
        result.status = plan.status == KvpPlan::Status::MissingFile
                            ? KvpBuildResult::Status::MissingFile
                            : KvpBuildResult::Status::Refused;
        result.path = plan.path;
        result.message = plan.message;
        return result;
    }
    QByteArray package;
    package.reserve(static_cast<qsizetype>(plan.packageSize));
    // No progress is passed and the sink never fails, so only an unreadable or changed file can
    // stop the stream.
    const KvpOutcome outcome = streamKvpPackage(plan, [&](const char* data, qint64 size) {
        package.append(data, static_cast<qsizetype>(size));
        return QString();
    });
    if (outcome.status != KvpOutcome::Status::Done) {
        result.status = KvpBuildResult::Status::Refused;
        result.message = outcome.message;
        return result;
    }
    result.package = package;
    return result;
}

}  // namespace packora
