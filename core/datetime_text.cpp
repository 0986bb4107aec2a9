/*
 * Formats dates and times as fixed-pattern text and reads them back. The stored forms always carry
 * a time, so stored values compare and sort as text. DateTimeText drops a midnight time for
 * display, and the parsers accept several looser shapes of the same patterns.
 */
#include "core/datetime_text.h"

namespace datetime {

QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TimeText(const QTime &time)
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QString DateTimeText(const QDateTime &value)
{
    const QTime time = value.time();
    // A value at 00:00:00 shows as its date alone; one at 00:00:01 also shows its time.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return DateText(value.date());
    return DateText(value.date()) + u' ' + TimeText(time);
}

QString StoredDateTime(const QDateTime &value)
{
    return DateText(value.date()) + u' ' + TimeText(value.time());
}

QString StoredDate(const QDate &date)
{
    return DateText(date) + QStringLiteral(" 00:00:00");
}

QString StoredDayEnd(const QDate &date)
{
    // The next day's midnight, so a day is matched as start <= value < end and nothing late in the
    // day is missed.
    return StoredDate(date.addDays(1));
}

std::optional<QDateTime> ParseDateTime(const QString &text)
{
    QString trimmed = text.trimmed();
    // Replacing "T" lets ISO-style text match the blank-separated formats below.
    trimmed.replace(u'T', u' ');
    static const QString formats[] = {
        QStringLiteral("yyyy-MM-dd hh:mm:ss"),
        QStringLiteral("yyyy-MM-dd hh:mm"),
        QStringLiteral("yyyy-MM-dd"),
        QStringLiteral("yyyy-M-d H:m:s"),
        QStringLiteral("yyyy-M-d"),
    };
    // The first format that parses wins, so the strict zero-padded forms are tried before the
    // single-digit ones.
    for (const QString &format : formats) {
        const QDateTime value = QDateTime::fromString(trimmed, format);
        if (value.isValid())
            return value;
    }
    return std::nullopt;
}

std::optional<QDate> ParseDate(const QString &text)
{
    const std::optional<QDateTime> value = ParseDateTime(text);
    if (!value)
        return std::nullopt;
    return value->date();
}

} // namespace datetime
