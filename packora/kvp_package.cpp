#include "packora/kvp_package.h"

#include "packora/ansi_code_page.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace packora {

namespace {

QString missingFileMessage(const QString& path)
{
    return QStringLiteral("文件:") + path + QStringLiteral("不存在");
}

QString tooLargeMessage(const QString& path)
{
    return QStringLiteral("文件:") + path + QStringLiteral("太大，不能超过4GB");
}

KvpBuildResult refused(const QString& path, const QString& message)
{
    KvpBuildResult result;
    result.status = KvpBuildResult::Status::Refused;
    result.path = path;
    result.message = message;
    return result;
}

}  // namespace

void appendKvpEntry(QByteArray& package, const QByteArray& name, const QByteArray& data)
{
    const auto size = static_cast<quint32>(data.size());
    package.append(name);
    package.append('\0');
    for (int shift = 0; shift < 32; shift += 8) {
        package.append(static_cast<char>((size >> shift) & 0xFF));
    }
    package.append(data);
}

KvpBuildResult buildKvpPackage(const QStringList& paths)
{
    KvpBuildResult result;
    for (const QString& listedPath : paths) {
        // The path as the code page holds it; a character it lacks turns into
        // '?', and such a path is reported missing rather than matched to
        // some other file whose name happens to hold a '?'.
        const QString path = fromAnsiCodePage(toAnsiCodePage(listedPath));
        const QFileInfo info(path);
        if (path != listedPath || !info.exists() || info.isDir()) {
            result.status = KvpBuildResult::Status::MissingFile;
            result.package.clear();
            result.path = path;
            result.message = missingFileMessage(path);
            return result;
        }
        if (!info.isFile()) {
            // A pipe or device could block the window forever.
            return refused(path, QStringLiteral("文件:") + path + QStringLiteral("不是普通文件"));
        }
        if (info.size() > kLargestEntrySize) {
            return refused(path, tooLargeMessage(path));
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return refused(path, QStringLiteral("无法打开文件 ") + path + QStringLiteral(": ")
                                     + file.errorString());
        }
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            return refused(path, QStringLiteral("无法读取文件 ") + path + QStringLiteral(": ")
                                     + file.errorString());
        }
        // The file may have grown since its size was looked at.
        if (data.size() > kLargestEntrySize) {
            return refused(path, tooLargeMessage(path));
        }
        appendKvpEntry(result.package, toAnsiCodePage(info.fileName()), data);
    }
    return result;
}

QString writeKvpPackage(const QString& path, const QByteArray& package)
{
    QSaveFile file(path);
    // A folder where the file may be written but no new file made (no temporary beside it).
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("无法创建文件 ") + path + QStringLiteral(": ") + file.errorString();
    }
    if (file.write(package) != package.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return QStringLiteral("无法写入文件 ") + path + QStringLiteral(": ") + error;
    }
    if (!file.commit()) {
        return QStringLiteral("无法写入文件 ") + path + QStringLiteral(": ") + file.errorString();
    }
    return QString();
}

}  // namespace packora
