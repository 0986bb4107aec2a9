/*
 * Converts column values in both directions by ColumnKind. FieldText and ColumnFieldText turn a
 * stored value into the text users see, and StoredFromText turns typed text into the value to
 * bind. The money and yes/no helpers give both directions a single stored form. ColumnFieldText
 * looks the kind up in the schema and falls back to the value's own text when the column is
 * unknown.
 */
#include "data/schema/field_text.h"

#include "core/datetime_text.h"
#include "data/database_error.h"

#include <QDate>
#include <QTime>

#include <optional>

namespace {

// A date-time stored the usual way ("yyyy-MM-dd hh:mm:ss") as DateTimeText shows it, read
// without a trip through the time zone (grids and exports show many of them); nothing for any
// other text.
std::optional<QString> storedDateTimeText(const QString &text)
{
    constexpr qsizetype StoredLength = 19;
    if (text.size() != StoredLength)
        return std::nullopt;
    // Reads a run of digits as a number. Any other character yields -1, which makes the QDate or
    // QTime below invalid, so the text is refused.
    const auto number = [&text](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype at = from; at < from + length; ++at) {
            const char16_t character = text[at].unicode();
            if (character < u'0' || character > u'9')
                return -1;
            value = value * 10 + (character - u'0');
        }
        return value;
    };
    if (text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':'
        || text[16] != u':')
        return std::nullopt;
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    if (!date.isValid() || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    // A time of exactly 00:00:00 shows as the date alone, the first 10 characters.
    if (hour == 0 && minute == 0 && second == 0)
        return text.left(10);
    return text;
}

} // namespace

QString FieldText(ColumnKind kind, const QVariant &stored)
{
    // A NULL shows as empty text whatever the kind, before any conversion.
    if (stored.isNull())
        return QString();
    switch (kind) {
    case ColumnKind::Money:
        return StoredMoney(stored).toText();
    case ColumnKind::YesNo:
        return StoredYesNo(stored) ? QStringLiteral("True") : QStringLiteral("False");
    case ColumnKind::DateTime: {
        const QString text = stored.toString();
        if (const std::optional<QString> shown = storedDateTimeText(text))
            return *shown;
        // Text in another form takes the slower general parse; text that no form reads is shown as
        // stored.
        if (const std::optional<QDateTime> value = datetime::ParseDateTime(text))
            return datetime::DateTimeText(*value);
        return text;
    }
    case ColumnKind::Real: {
        bool isNumber = false;
        const double value = stored.toDouble(&isNumber);
        // Up to 15 significant digits, so a stored 0.1 reads "0.1" rather than a long binary
        // expansion.
        return isNumber ? QString::number(value, 'g', 15) : stored.toString();
    }
    case ColumnKind::Integer:
    case ColumnKind::Text:
        return stored.toString();
    }
    return stored.toString();
}

QString ColumnFieldText(DatabaseFile file, const QString &table, const QString &column,
                        const QVariant &stored)
{
    const std::optional<ColumnKind> kind = ColumnKindOf(file, table, column);
    return kind ? FieldText(*kind, stored) : stored.toString();
}

Money StoredMoney(const QVariant &stored)
{
    if (stored.isNull())
        return Money();
    bool isNumber = false;
    // A stored value that does not read as a whole number gives zero money rather than an error.
    const qint64 units = stored.toLongLong(&isNumber);
    return isNumber ? Money::fromUnits(units) : Money();
}

QVariant MoneyValue(Money amount)
{
    return QVariant::fromValue<qint64>(amount.units());
}

QVariant YesNoValue(bool on)
{
    return on ? 1 : 0;
}

bool StoredYesNo(const QVariant &stored)
{
    return stored.toLongLong() != 0;
}

QVariant StoredFromText(ColumnKind kind, const QString &text, const QString &column)
{
    const QString trimmed = text.trimmed();
    // Text is handled before the empty check: it keeps the untrimmed text and stores an empty
    // string, never NULL.
    if (kind == ColumnKind::Text)
        return text;
    if (trimmed.isEmpty())
        return QVariant();
    auto refuse = [&]() {
        return DatabaseError(
            QStringLiteral("“%1”不是字段 %2 可以保存的值。").arg(text, column));
    };
    switch (kind) {
    case ColumnKind::Money: {
        const std::optional<Money> amount = Money::tryParse(trimmed);
        if (!amount)
            throw refuse();
        return MoneyValue(*amount);
    }
    case ColumnKind::Integer: {
        bool isNumber = false;
        // toLongLong accepts only whole numbers, so "1.5" typed into an integer column throws.
        const qint64 value = trimmed.toLongLong(&isNumber);
        if (!isNumber)
            throw refuse();
        return QVariant::fromValue<qint64>(value);
    }
    case ColumnKind::Real: {
        bool isNumber = false;
        const double value = trimmed.toDouble(&isNumber);
        if (!isNumber)
            throw refuse();
        return value;
    }
    case ColumnKind::DateTime: {
        const std::optional<QDateTime> value = datetime::ParseDateTime(trimmed);
        if (!value)
            throw refuse();
        return datetime::StoredDateTime(*value);
    }
    case ColumnKind::YesNo: {
        // Accepts the "True" and "False" that FieldText writes, in any case, so a shown value can
        // be saved back unchanged.
        if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return YesNoValue(true);
        if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return YesNoValue(false);
        bool isNumber = false;
        const qint64 value = trimmed.toLongLong(&isNumber);
        if (!isNumber)
            throw refuse();
        // Any number other than 0, such as 2 or -1, stores 1.
        return YesNoValue(value != 0);
    }
    case ColumnKind::Text:
        break;
    }
    return text;
}
