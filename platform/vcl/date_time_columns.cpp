/*
 * Checks only the text's start: a year-first date, then a space or T, then hours and minutes.
 */
#include "platform/vcl/date_time_columns.h"

#include <QRegularExpression>
#include <QString>

bool IsDateTimeText(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}[ T]+\\d{1,2}:\\d{2}(:\\d{2})?"));
    return pattern.match(text).hasMatch();
}
