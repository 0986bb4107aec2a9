#include "platform/excel/workbook_reader_parts.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace excel {

using namespace Qt::Literals::StringLiterals;

// A date serial of the 1900 system (which counts a 29 February 1900 that never was) as
// "yyyy-mm-dd", with " hh:mm:ss" when it has a time of day; a time alone as "hh:mm:ss".
QString DateSerialText(double serial)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0)
        return NumberText(serial);
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds % 86400));
    if (days == 0)
        return time.toString(QStringLiteral("hh:mm:ss"));
    const QDate date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);
    const QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    return seconds % 86400 == 0 ? text : text + time.toString(QStringLiteral(" hh:mm:ss"));
}

namespace {

// The largest sheet a spreadsheet program makes: columns A to XFD, 1,048,576 rows.
constexpr int ColumnLimit = 16384;
constexpr int RowLimit = 1048576;

} // namespace

int ColumnOf(QStringView reference)
{
    int column = 0;
    for (QChar character : reference) {
        if (character < u'A' || character > u'Z')
            break;
        column = column * 26 + (character.unicode() - u'A' + 1);
        if (column > ColumnLimit)
            return -1;
    }
    return column - 1;
}

int RowOf(QStringView reference)
{
    qsizetype start = 0;
    while (start < reference.size() && reference[start] >= u'A' && reference[start] <= u'Z')
        ++start;
    const int row = reference.mid(start).toInt();
    return row >= 1 && row <= RowLimit ? row - 1 : -1;
}

int ColumnOf(QByteArrayView reference)
{
    int column = 0;
    for (const char character : reference) {
        if (character < 'A' || character > 'Z')
            break;
        column = column * 26 + (character - 'A' + 1);
        if (column > ColumnLimit)
            return -1;
    }
    return column - 1;
}

int RowOf(QByteArrayView reference)
{
    qsizetype start = 0;
    while (start < reference.size() && reference[start] >= 'A' && reference[start] <= 'Z')
        ++start;
    const QByteArrayView digits = reference.sliced(start);
    // Plain digits as spreadsheet programs write them; anything else as the text reading has it.
    if (digits.isEmpty() || digits.size() > 7 || digits[0] == '0')
        return RowOf(QString::fromUtf8(reference));
    int row = 0;
    for (const char character : digits) {
        if (character < '0' || character > '9')
            return RowOf(QString::fromUtf8(reference));
        row = row * 10 + (character - '0');
    }
    return row >= 1 && row <= RowLimit ? row - 1 : -1;
}

namespace {

// Digits as NumberText writes a whole number: 1 to 15 of them, no leading zero.
bool IsPlainWholeNumber(QStringView value)
{
    if (value.isEmpty() || value.size() > 15 || (value[0] == u'0' && value.size() > 1))
        return false;
    for (const QChar character : value) {
        if (character < u'0' || character > u'9')
            return false;
    }
    return true;
}

} // namespace

bool IsType(QStringView type, QLatin1StringView name)
{
    // Compared here, inline: a call per cell and type costs more than the comparison.
    if (type.size() != name.size())
        return false;
    for (qsizetype index = 0; index < type.size(); ++index) {
        if (type[index] != QLatin1Char(name[index]))
            return false;
    }
    return true;
}

QString CellText(QStringView type, const QString &value, bool dateStyle,
                 const QStringList &strings)
{
    // Most cells are numbers, which have no type.
    if (!type.isEmpty()) {
        if (IsType(type, "s"_L1))
            return strings.value(value.toInt());
        if (IsType(type, "str"_L1) || IsType(type, "inlineStr"_L1))
            return value;
        // An error result ("#N/A", "#DIV/0!") is no value to import.
        if (IsType(type, "e"_L1))
            return QString();
        if (IsType(type, "b"_L1))
            return value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    // A whole number of up to 15 digits reads as its digits, without parsing it (the most
    // common cell: a phone number, a quantity, an id).
    if (!dateStyle && IsPlainWholeNumber(value))
        return value;
    bool number = false;
    const double parsed = value.toDouble(&number);
    return !number ? value : dateStyle ? DateSerialText(parsed) : NumberText(parsed);
}

} // namespace excel
