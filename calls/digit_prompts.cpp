/*
 * Copies the bundled prompts 0.wav to 9.wav into a private wav folder under the app path, makes
 * each copy owner-only, and returns how many it copied.
 */
#include "calls/digit_prompts.h"

#include "core/private_files.h"
#include "data/resource_path.h"

#include <QFile>

int InstallDigitPrompts(const QString &appPath)
{
    // appPath is joined with no separator, so it must end with one.
    const QString folder = appPath + QStringLiteral("wav/");
    if (!MakePrivateFolder(folder))
        return 0;
    int copied = 0;
    for (int digit = 0; digit <= 9; ++digit) {
        const QString name = QString::number(digit) + QStringLiteral(".wav");
        const QString target = folder + name;
        const QString source = ReadOnlyResourcePath(QStringLiteral("wav/") + name);
        // Existing files are never overwritten; a second run with all ten present returns 0.
        if (QFile::exists(target) || source.isEmpty() || !QFile::copy(source, target))
            continue;
        MakeOwnerOnly(target);
        ++copied;
    }
    return copied;
}
