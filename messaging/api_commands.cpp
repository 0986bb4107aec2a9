#include "messaging/api_commands.h"

#include <QStringList>

QString ShowAccountCommand(const QString &loginName, const QString &password)
{
    const QStringList lines = {
        QStringLiteral("<Root>"),
        QStringLiteral("<Function>ShowAccount</Function>"),
        QStringLiteral("<LoginName>") + loginName.toHtmlEscaped() + QStringLiteral("</LoginName>"),
        QStringLiteral("<Password>") + password.toHtmlEscaped() + QStringLiteral("</Password>"),
        QStringLiteral("</Root>"),
    };
    return lines.join(QStringLiteral("\r\n"));
}
