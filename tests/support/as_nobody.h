#pragma once

#include <QString>
#include <QStringList>

// The command run as the user nobody through setpriv, or as it is when setpriv is empty.
inline QStringList AsNobody(const QString &setpriv, const QStringList &command)
{
    if (setpriv.isEmpty())
        return command;
    return QStringList{setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups")}
           + command;
}
