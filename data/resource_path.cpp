/*
 * Returns the absolute path of the first candidate that exists. The share folder beside the
 * program is tried only when an application object exists, because its directory comes from that
 * object.
 */
#include "data/resource_path.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ReadOnlyResourcePath(const QString &relative)
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/telvoro");
    folders << QStringLiteral(TELVORO_BUILD_SHARE_DIR);
    for (const QString &folder : folders) {
        const QFileInfo candidate(folder + u'/' + relative);
        if (candidate.exists())
            return candidate.absoluteFilePath();
    }
    return QString();
}
