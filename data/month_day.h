#pragma once

#include <QDate>
#include <QString>

// Month and day of a stored date-time ("yyyy-MM-dd hh:mm:ss"), compared as the text "MM-dd".
// One cheap text cut per row: the reminder lists scan every member.
inline QString MonthDayOf(const QString &column)
{
    return QStringLiteral("substr(%1, 6, 5)").arg(column);
}

inline QString MonthDayText(const QDate &date)
{
    return date.toString(QStringLiteral("MM-dd"));
}
