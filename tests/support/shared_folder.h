#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// A folder where a test may make a temporary folder that a program run as another user can
// reach: the temp folder when every folder above it lets others pass, else the given build
// folder when that does, else /tmp (open to all, and left as it was by a QTemporaryDir).
inline QString SharedTestFolder(const QString &buildFolder)
{
    const auto othersCanPass = [](const QString &path) {
        for (QDir folder(QFileInfo(path).absoluteFilePath());; ) {
            if (!(QFileInfo(folder.path()).permissions() & QFile::ExeOther))
                return false;
            if (!folder.cdUp())
                return true;
        }
    };
    if (othersCanPass(QDir::tempPath()))
        return QDir::tempPath();
    if (othersCanPass(buildFolder))
        return buildFolder;
    return QStringLiteral("/tmp");
}
