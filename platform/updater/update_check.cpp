/*
 * Reads the first line of a configured file as the newest version and compares it numerically with
 * the current one. An empty source reports nothing newer and no error. An unreadable file, or a
 * line that is not one to four dotted numbers, reports an error.
 */
#include "platform/updater/update_check.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

int CompareVersions(const QString &left, const QString &right)
{
    const QStringList leftParts = left.trimmed().split(u'.');
    const QStringList rightParts = right.trimmed().split(u'.');
    const qsizetype count = qMax(leftParts.size(), rightParts.size());
    for (qsizetype index = 0; index < count; ++index) {
        // Missing or non-numeric parts count as 0, so "1.2" equals "1.2.0".
        const int leftNumber = leftParts.value(index).toInt();
        const int rightNumber = rightParts.value(index).toInt();
        if (leftNumber != rightNumber)
            return leftNumber < rightNumber ? -1 : 1;
    }
    return 0;
}

UpdateCheckResult CheckNewestVersion(const QString &source, const QString &currentVersion)
{
    UpdateCheckResult result;
    if (source.trimmed().isEmpty())
        return result;
    QFile file(source.trimmed());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result.error = file.errorString();
        return result;
    }
    // readLine(64) reads at most 63 bytes of the first line.
    const QString version = QString::fromUtf8(file.readLine(64)).trimmed();
    static const QRegularExpression shape(QStringLiteral("^\\d+(\\.\\d+){0,3}$"));
    if (!shape.match(version).hasMatch()) {
        result.error = QStringLiteral("not a version: %1").arg(version.left(20));
        return result;
    }
    result.newestVersion = version;
    result.newerAvailable = CompareVersions(version, currentVersion) > 0;
    return result;
}
