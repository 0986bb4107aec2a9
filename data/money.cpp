/*
 * Implements Money as an int64 count of 1/10000 units. Parsing, rounding and arithmetic work in a
 * 128-bit integer and are narrowed back with narrowOrThrow, which throws MoneyError outside the
 * int64 range. Every rounding goes through divideRounded, rounding half away from zero.
 */
#include "data/money.h"

#include <iterator>
#include <limits>

namespace {

// Powers[k] is 10 to the k. Indexing with 4 - decimals gives the unit step for a number of
// decimals.
constexpr std::int64_t Powers[] = {1, 10, 100, 1000, 10000};

using Wide = __int128;

std::int64_t narrowOrThrow(Wide value)
{
    if (value > std::numeric_limits<std::int64_t>::max()
        || value < std::numeric_limits<std::int64_t>::min())
        throw MoneyError("amount out of range");
    return static_cast<std::int64_t>(value);
}

// Divides rounding half away from zero.
Wide divideRounded(Wide numerator, Wide denominator)
{
    // The sign is moved onto the numerator, so the rounding below sees only a positive
    // denominator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Wide half = denominator / 2;
    if (numerator >= 0)
        return (numerator + half) / denominator;
    // A negative value rounds its magnitude and is then negated. For -15 / 10 this gives -((15 +
    // 5) / 10) = -2.
    return -((-numerator + half) / denominator);
}

} // namespace

std::optional<Money> Money::tryParse(QStringView text, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<Money> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fail(QStringLiteral("金额不能为空"));

    qsizetype position = 0;
    bool negative = false;
    // One sign is allowed, and "+" only consumes its character.
    if (trimmed[0] == u'-' || trimmed[0] == u'+') {
        negative = trimmed[0] == u'-';
        ++position;
    }
    Wide whole = 0;
    Wide fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    bool seenDigit = false;
    bool seenPoint = false;
    for (; position < trimmed.size(); ++position) {
        const QChar character = trimmed[position];
        if (character == u'.') {
            if (seenPoint)
                return fail(QStringLiteral("不是有效的金额：%1").arg(trimmed));
            seenPoint = true;
            continue;
        }
        if (character < u'0' || character > u'9')
            return fail(QStringLiteral("不是有效的金额：%1").arg(trimmed));
        const int digit = character.unicode() - u'0';
        seenDigit = true;
        if (!seenPoint) {
            whole = whole * 10 + digit;
            // The check keeps whole × 10000 within int64 and fails as soon as a digit pushes it
            // over.
            if (whole > std::numeric_limits<std::int64_t>::max() / UnitsPerWhole)
                return fail(QStringLiteral("金额超出范围：%1").arg(trimmed));
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + digit;
            ++fractionDigits;
        } else if (fractionDigits == 4) {
            roundUp = digit >= 5;
            ++fractionDigits;
        }
    }
    // Texts such as ".", "-" or "+." contain no digit and fail.
    if (!seenDigit)
        return fail(QStringLiteral("不是有效的金额：%1").arg(trimmed));
    const int kept = fractionDigits > 4 ? 4 : fractionDigits;
    // Missing decimals are scaled up. "3.5" keeps one decimal, so the fraction is 5 × 1000, and
    // 30000 + 5000 gives 35000 units.
    Wide units = whole * UnitsPerWhole + fraction * Powers[4 - kept];
    if (roundUp)
        ++units;
    // A round-up added after the whole-part check can still pass the limit, so the range is
    // checked again.
    if (units > std::numeric_limits<std::int64_t>::max())
        return fail(QStringLiteral("金额超出范围：%1").arg(trimmed));
    // "-0" and "-0.00" give zero units.
    return Money(static_cast<std::int64_t>(negative ? -units : units));
}

Money Money::parse(QStringView text)
{
    QString error;
    const std::optional<Money> value = tryParse(text, &error);
    if (!value)
        throw MoneyError(error.toStdString());
    return *value;
}

Money Money::rounded(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals >= 4)
        return *this;
    // rounded(2) on 12345 units (1.2345) uses step 100: (12345 + 50) / 100 = 123, so the result is
    // 12300 units.
    const std::int64_t step = Powers[4 - decimals];
    return Money(narrowOrThrow(divideRounded(m_units, step) * step));
}

QString Money::toFixed(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    // toFixed(2) on 12345 units gives scaled 123 and divisor 100, hence "1" and "23".
    const Wide scaled = divideRounded(m_units, Powers[4 - decimals]);
    const bool negative = scaled < 0;
    const Wide magnitude = negative ? -scaled : scaled;
    const Wide divisor = Powers[decimals];
    QString text = QString::number(static_cast<qint64>(magnitude / divisor));
    if (decimals > 0) {
        text += u'.';
        // The padding keeps leading zeros of the fraction, so 105 with two decimals reads "1.05".
        text += QString::number(static_cast<qint64>(magnitude % divisor))
                    .rightJustified(decimals, u'0');
    }
    return negative ? u'-' + text : text;
}

QString Money::toText() const
{
    // Written backwards into one buffer: grids and exports show many amounts.
    const bool negative = m_units < 0;
    // Widening first lets the smallest int64 be negated without overflow.
    const Wide magnitude = negative ? -Wide(m_units) : Wide(m_units);
    auto whole = static_cast<std::uint64_t>(magnitude / UnitsPerWhole);
    auto fraction = static_cast<int>(magnitude % UnitsPerWhole);
    int decimals = 4;
    // Trailing zeros are dropped: 5000 becomes 5 with one decimal, so 125000 units print "12.5".
    for (; decimals > 0 && fraction % 10 == 0; --decimals)
        fraction /= 10;
    // Thirty-two characters cover the 20 digits of the largest magnitude, a sign, the point and
    // four decimals.
    QChar characters[32];
    QChar *const end = std::end(characters);
    QChar *start = end;
    for (int decimal = 0; decimal < decimals; ++decimal, fraction /= 10)
        *--start = QChar(static_cast<char16_t>(u'0' + fraction % 10));
    if (decimals > 0)
        *--start = u'.';
    // The do-while writes at least one digit, so zero prints "0".
    do {
        *--start = QChar(static_cast<char16_t>(u'0' + whole % 10));
        whole /= 10;
    } while (whole > 0);
    if (negative)
        *--start = u'-';
    return QString(start, end - start);
}

Money Money::operator+(Money other) const
{
    return Money(narrowOrThrow(Wide(m_units) + other.m_units));
}

Money Money::operator-(Money other) const
{
    return Money(narrowOrThrow(Wide(m_units) - other.m_units));
}

Money Money::multipliedBy(Money rate) const
{
    // The product carries eight decimals and is divided back by 10000. For 2.5 × 1.5, 25000 ×
    // 15000 / 10000 gives 37500, which is 3.75.
    return Money(narrowOrThrow(divideRounded(Wide(m_units) * rate.m_units, UnitsPerWhole)));
}

Money Money::multipliedBy(std::int64_t factor) const
{
    return Money(narrowOrThrow(Wide(m_units) * factor));
}

Money Money::scaledBy(std::int64_t numerator, std::int64_t denominator) const
{
    if (denominator == 0)
        throw MoneyError("division by zero");
    // The 128-bit product cannot overflow before the division. Only the rounded quotient is
    // range-checked.
    return Money(narrowOrThrow(divideRounded(Wide(m_units) * numerator, denominator)));
}
