/*
 * Accepts a recording only when its folder lies below the wavfile folder under Session.AppPath.
 * The '/' added to root keeps a sibling such as wavfile2 from passing.
 */
#include "data/recording_folder.h"

#include "core/session.h"

#include <QDir>
#include <QFileInfo>

QString RecordingFolder(const QString &file)
{
    if (file.isEmpty())
        return QString();
    const QString root = QDir::cleanPath(Session.AppPath + QStringLiteral("wavfile"));
    const QString folder = QFileInfo(QDir::cleanPath(file)).absolutePath();
    if (file.contains(QStringLiteral("..")) || !folder.startsWith(root + u'/'))
        return QString();
    return folder;
}
