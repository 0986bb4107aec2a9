/*
 * Converts scheme kinds to and from their stored number and display name, and checks the values
 * the card settings dialog is about to store: a level's discount rate, whole-number boxes and a
 * scheme page's two amounts. RatioText writes a ratio by long division on integers, so the stored
 * text never passes through a floating-point value. Each function works only on its arguments; the
 * two regular expressions are built once and shared between calls.
 */
#include "customers/card_settings_rules.h"

#include <QRegularExpression>

QString SchemeKindText(SchemeKind kind)
{
    switch (kind) {
    case SchemeKind::Deposit:
        return QStringLiteral("存款优惠");
    case SchemeKind::SpendingToCash:
        return QStringLiteral("消费金额转现金");
    case SchemeKind::CountCard:
        return QStringLiteral("计次卡");
    }
    // Reached only by a value outside the three enumerators, for example an integer cast to
    // SchemeKind; such a kind has an empty name.
    return QString();
}

std::optional<SchemeKind> SchemeKindOf(const QString &kindNumber)
{
    const QString number = kindNumber.trimmed();
    // The trimmed text must equal "1", "2" or "3" exactly; "02", "2.0" and an empty text all give
    // nothing.
    for (int kind = 1; kind <= 3; ++kind) {
        if (number == QString::number(kind))
            return static_cast<SchemeKind>(kind);
    }
    return std::nullopt;
}

QString DiscountRateRefusal(const QString &rate)
{
    // An optional sign, integer digits, then an optional point with fraction digits: ".5" and "5."
    // both match. "." and an empty text also match with both parts empty, so the next check
    // refuses them as not a number; an empty box must get its default before this call.
    static const QRegularExpression decimal(
        QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d*))?$)"));
    const QRegularExpressionMatch match = decimal.match(rate.trimmed());
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty()))
        return QStringLiteral("折扣率必须是数字!");
    // Compared digit by digit, so no rounding lets 1.000001 or 0.0000001 through.
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    // "-0.5" passes this test but is still refused here through its minus sign; "+0.5" passes both
    // tests.
    const bool zero = !whole.contains(nonZero) && !fraction.contains(nonZero);
    if (zero || match.captured(1) == QStringLiteral("-"))
        return QStringLiteral("不能为0折!");
    // Leading zeros are dropped before judging size: "001.000" leaves "1" with no nonzero fraction
    // digit and is accepted, "10" keeps two digits and is refused, and "1.01" is refused through
    // its fraction.
    QString integer = whole;
    while (integer.startsWith(u'0'))
        integer.remove(0, 1);
    const bool aboveOne = integer.size() > 1 || (integer.size() == 1 && integer[0] > u'1')
        || (integer == QStringLiteral("1") && fraction.contains(nonZero));
    if (aboveOne)
        return QStringLiteral("折扣不能大于1，1.1代表价格提升10%!");
    return QString();
}

std::optional<int> WholeNumber(const QString &text)
{
    bool ok = false;
    // toInt fails on an empty text, on decimals and on values beyond the 32-bit range, and each of
    // those gives nothing.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<SchemeAmounts> CheckSchemeAmounts(SchemeKind kind, const QString &ljxfText,
                                                const QString &zhjeText)
{
    const std::optional<int> ljxf = WholeNumber(ljxfText);
    const std::optional<int> zhje = WholeNumber(zhjeText);
    if (!ljxf || !zhje || *ljxf < 0 || *zhje < 0)
        return std::nullopt;
    // The deposit divides the credit; spending and price divide every sale of the members.
    const qint64 paid = kind == SchemeKind::Deposit ? *zhje : *ljxf;
    // A deposit scheme needs its deposit above 0 and the other kinds their spending or price:
    // credited 110 on deposit 100 passes, while deposit 0 gives nothing even with credited 110.
    if (paid <= 0)
        return std::nullopt;
    return SchemeAmounts{*ljxf, *zhje};
}

QString RatioText(qint64 numerator, qint64 denominator)
{
    constexpr int Decimals = 15;
    QString text = QString::number(numerator / denominator);
    qint64 remainder = numerator % denominator;
    QString fraction;
    // Long division, one digit per pass: 110 on 100 gives whole part "1" and remainder 10, then
    // digit 100 / 100 = 1 with remainder 0, so the loop stops and the result is "1.1".
    for (int digit = 0; digit < Decimals && remainder != 0; ++digit) {
        // Amounts are 32-bit, so remainder * 10 stays far inside 64 bits.
        remainder *= 10;
        fraction += QChar(u'0' + static_cast<char16_t>(remainder / denominator));
        remainder %= denominator;
    }
    // Rounding happens only when all 15 digits were produced and a remainder of at least half is
    // left: 2 on 3 gives fifteen 6s with remainder 2, 2 * 2 >= 3, so the last digit becomes 7.
    if (remainder * 2 >= denominator && fraction.size() == Decimals) {
        // Round half up, carrying through nines into the whole part.
        int position = fraction.size() - 1;
        // A trailing 9 becomes 0 and the carry moves one place left; when every digit was 9, the
        // whole part grows by one and the zeros left behind are removed below.
        while (position >= 0 && fraction[position] == u'9') {
            fraction[position] = u'0';
            --position;
        }
        if (position >= 0)
            fraction[position] = QChar(fraction[position].unicode() + 1);
        else
            text = QString::number(numerator / denominator + 1);
    }
    // Removes the zeros a carry leaves; division itself stops at a zero remainder before producing
    // trailing zeros.
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return fraction.isEmpty() ? text : text + u'.' + fraction;
}
