#include "core/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFile::Permissions OwnerOnlyFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool makeMissingFolders(const QString &folder)
{
    if (QDir(folder).exists())
        return true;
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !makeMissingFolders(parent))
        return false;
    // mkdir's mode can only lose bits to the umask, and owner-only has none to lose.
    return QDir().mkdir(folder, OwnerOnlyFolder) || QDir(folder).exists();
}

} // namespace

bool MakePrivateFolder(const QString &path)
{
    return makeMissingFolders(QDir::cleanPath(path));
}

bool MakeOwnerOnly(const QString &filePath)
{
    return QFile::setPermissions(filePath, QFile::ReadOwner | QFile::WriteOwner);
}
