/*
 * Maps a stored photo path onto a file under the program's "photo" folder, and copies a picked
 * picture there under a fresh name. The stored form is "photo\" plus the file name.
 */
#include "customers/member_photo.h"

#include "core/session.h"
#include "data/timestamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString PhotoFolder = QStringLiteral("photo");

} // namespace

QString SafeMemberPhotoFile(const QString &storedPath)
{
    // Backslashes become slashes, so "photo\a.jpg" and "photo/a.jpg" both split into ["photo",
    // "a.jpg"].
    const QString path = QString(storedPath).trimmed().replace(u'\\', u'/');
    const QStringList parts = path.split(u'/');
    // Exactly two parts are needed: "photo/x/a.jpg", "/photo" and "C:/photo/a.jpg" all split into
    // a different number and are refused.
    if (parts.size() != 2 || parts[0].compare(PhotoFolder, Qt::CaseInsensitive) != 0)
        return QString();
    const QString &name = parts[1];
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return Session.AppPath + PhotoFolder + u'/' + name;
}

QString CopyMemberPhoto(const QString &sourceFile, const QString &namePrefix)
{
    const QString folder = Session.AppPath + PhotoFolder;
    if (!QDir().mkpath(folder))
        return QString();
    const QString suffix = QFileInfo(sourceFile).suffix();
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;
    const QString stamp = namePrefix + TimestampText();
    // The bare stamp is tried first, then "-2" up to "-999"; if all 999 names are taken the result
    // is empty.
    for (int copy = 1; copy < 1000; ++copy) {
        const QString name =
            stamp + (copy == 1 ? QString() : QStringLiteral("-%1").arg(copy)) + extension;
        const QString target = folder + u'/' + name;
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(sourceFile, target))
            return QString();
        // Returned with a backslash, the form older rows keep.
        return PhotoFolder + u'\\' + name;
    }
    return QString();
}
