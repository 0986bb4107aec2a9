#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// Date and time texts of the process formats: dates "yyyy-mm-dd", times "hh:mm:ss".
// They never depend on the machine's locale.
namespace datetime {

QString DateText(const QDate &date);
QString TimeText(const QTime &time);
// Date, a blank and the time; exactly midnight gives the date alone.
QString DateTimeText(const QDateTime &value);
// The stored form: always "yyyy-MM-dd hh:mm:ss" (a date alone is at 00:00:00).
QString StoredDateTime(const QDateTime &value);
QString StoredDate(const QDate &date);

// Reads "yyyy-MM-dd", "yyyy-MM-dd hh:mm" and "yyyy-MM-dd hh:mm:ss" (also with "T").
std::optional<QDateTime> ParseDateTime(const QString &text);
std::optional<QDate> ParseDate(const QString &text);

// Start of the next day: the exclusive end of a half-open day range.
QString StoredDayEnd(const QDate &date);

} // namespace datetime
