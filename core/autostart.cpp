/*
 * Manages the XDG autostart entry. WriteAutostartEntry builds an Exec line from the quoted program
 * path and an optional --home folder and writes it with QSaveFile. AutostartEntryStarts reads the
 * first Exec= line, takes its first argument back out with firstArgument and compares it with the
 * program path. RemoveAutostartEntry deletes the file. quoted and firstArgument are built to
 * reverse each other.
 */
#include "core/autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// One argument of an Exec line, quoted as the desktop entry format wants it.
QString quoted(const QString &argument)
{
    QString text = argument;
    // The backslash is escaped first in the list, so backslashes added for the other characters
    // are not escaped again; a"b becomes a\"b and then, after the doubling below, "a\\"b".
    for (const QChar special : {u'\\', u'"', u'`', u'$'})
        text.replace(special, QString(u'\\') + special);
    // The value itself is a string of the entry, where a backslash is escaped once more.
    text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return u'"' + text + u'"';
}

// The first argument of an Exec line.
QString firstArgument(QString exec)
{
    // Undoes the string-level doubling first; the loop then takes each character after a backslash
    // literally, so "a\\"b" gives back a"b.
    exec.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    exec = exec.trimmed();
    if (!exec.startsWith(u'"'))
        return exec.section(u' ', 0, 0);
    QString argument;
    for (qsizetype index = 1; index < exec.size(); ++index) {
        const QChar character = exec.at(index);
        if (character == u'\\' && index + 1 < exec.size()) {
            argument += exec.at(++index);
            continue;
        }
        if (character == u'"')
            break;
        argument += character;
    }
    return argument;
}

} // namespace

QString AutostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/QuenlowSMS.desktop");
}

bool AutostartEntryStarts(const QString &programPath)
{
    QFile file(AutostartEntryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("Exec=")))
            continue;
        // Only the first Exec= line decides the result.
        return firstArgument(line.mid(5)).toUpper() == programPath.toUpper();
    }
    return false;
}

bool WriteAutostartEntry(const QString &programPath, const QString &homeFolder)
{
    const QString path = AutostartEntryPath();
    // Creates the autostart folder when it does not exist yet.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QString exec = quoted(programPath);
    if (!homeFolder.isEmpty())
        exec += QStringLiteral(" --home ") + quoted(homeFolder);
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=QuenlowSMS\n"
                                         "Exec=%1\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(exec);
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any old entry in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entry.toUtf8());
    return file.commit();
}

bool RemoveAutostartEntry()
{
    QFile file(AutostartEntryPath());
    // A missing file counts as a successful removal.
    return !file.exists() || file.remove();
}
