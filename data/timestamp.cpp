/*
 * Formats the program clock's date-time as a digits-only stamp, and the application version as a
 * four-part dotted number.
 */
#include "data/timestamp.h"

#include "core/datetime_text.h"
#include "platform/vcl/clock.h"

#include <QCoreApplication>
#include <QStringList>

QString TimestampText()
{
    QString text = datetime::DateTimeText(vcl::Now());
    // Dropping the separators turns "2014-03-07 09:05:01" into "20140307090501".
    text.remove(u'-');
    text.remove(u':');
    text.remove(u' ');
    return text;
}

QString GetAppVersionText()
{
    const QStringList parts = QCoreApplication::applicationVersion().split(u'.');
    QStringList numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.trimmed().toUInt(&ok);
        if (!ok)
            return QString();
        numbers.append(QString::number(value));
    }
    if (numbers.size() > 4)
        return QString();
    while (numbers.size() < 4)
        numbers.append(QStringLiteral("0"));
    return numbers.join(u'.');
}
