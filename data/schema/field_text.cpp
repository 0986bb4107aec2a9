#include "data/schema/field_text.h"

#include "data/datetime_text.h"

QString FieldText(ColumnKind kind, const QVariant &stored)
{
    if (stored.isNull())
        return QString();
    switch (kind) {
    case ColumnKind::Money:
        return StoredMoney(stored).toText();
    case ColumnKind::YesNo:
        return StoredYesNo(stored) ? QStringLiteral("True") : QStringLiteral("False");
    case ColumnKind::DateTime: {
        const QString text = stored.toString();
        if (const std::optional<QDateTime> value = datetime::ParseDateTime(text))
            return datetime::DateTimeText(*value);
        return text;
    }
    case ColumnKind::Real: {
        bool isNumber = false;
        const double value = stored.toDouble(&isNumber);
        return isNumber ? QString::number(value, 'g', 15) : stored.toString();
    }
    case ColumnKind::Integer:
    case ColumnKind::Text:
        return stored.toString();
    }
    return stored.toString();
}

Money StoredMoney(const QVariant &stored)
{
    if (stored.isNull())
        return Money();
    bool isNumber = false;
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
