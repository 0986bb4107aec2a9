#include "platform/excel/workbook_reader_parts.h"

#include "platform/excel/xls_older_records.h"
#include "platform/excel/xls_record_parts.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace excel {

using namespace Qt::Literals::StringLiterals;

namespace {

// The time of day as "hh:mm:ss".
QString TimeText(qint64 seconds)
{
    return QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(QStringLiteral("hh:mm:ss"));
}

// A day as "yyyy-mm-dd", with " hh:mm:ss" when the time of day is not midnight.
QString DayText(QDate date, qint64 seconds)
{
    const QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    return seconds == 0 ? text : text + u' ' + TimeText(seconds);
}


// Seconds of "hh:mm", "hh:mm:ss" or "hh:mm:ss.fff", with a zone ("Z", "+08:00") that is left
// aside as a spreadsheet program does; -1 for any other text.
double IsoTimeSeconds(QStringView text)
{
    static const QRegularExpression Time(
        QStringLiteral("^([01]\\d|2[0-3]):([0-5]\\d)(?::([0-5]\\d(?:\\.\\d+)?))?"
                       "(?:Z|[+-]\\d\\d(?::?\\d\\d)?)?$"));
    const QRegularExpressionMatch match = Time.match(text);
    if (!match.hasMatch())
        return -1;
    return match.capturedView(1).toInt() * 3600.0 + match.capturedView(2).toInt() * 60.0
        + match.capturedView(3).toDouble();
}

// Seconds of an ISO 8601 duration of days, hours, minutes and seconds ("PT0H11M0.000S");
// -1 for any other text.
double IsoDurationSeconds(QStringView text)
{
    static const QRegularExpression Duration(QStringLiteral(
        "^P(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:\\.\\d+)?)S)?)?$"));
    const QRegularExpressionMatch match = Duration.match(text);
    if (!match.hasMatch() || text == u"P" || text.endsWith(u'T'))
        return -1;
    return match.capturedView(1).toDouble() * 86400.0 + match.capturedView(2).toDouble() * 3600.0
        + match.capturedView(3).toDouble() * 60.0 + match.capturedView(4).toDouble();
}

// The text of a date cell written as ISO 8601 text (a date, a date and time, a time) as a
// number cell of a date style shows the same value, a duration as an elapsed time in hours;
// as written when it is none of these.
QString IsoDateText(const QString &value, bool date1904)
{
    if (value.startsWith(u'P')) {
        const double seconds = IsoDurationSeconds(value);
        return seconds < 0 ? value : ElapsedTimeText(seconds / 86400.0, 'h');
    }
    const qsizetype separator = value.indexOf(u'T');
    const QStringView datePart =
        separator >= 0 ? QStringView(value).first(separator)
                       : value.contains(u':') ? QStringView() : QStringView(value);
    const QStringView timePart = separator >= 0 ? QStringView(value).sliced(separator + 1)
                                 : datePart.isEmpty() ? QStringView(value)
                                                      : QStringView();
    const double seconds = timePart.isEmpty() ? 0 : IsoTimeSeconds(timePart);
    if (seconds < 0)
        return value;
    // A time alone stays one when it rounds to the next day.
    if (datePart.isEmpty())
        return TimeText(std::llround(seconds) % 86400);
    QDate date = QDate::fromString(datePart, Qt::ISODate);
    if (!date.isValid() || datePart.size() != 10)
        return value;
    qint64 whole = std::llround(seconds);
    // A time alone, dated with the system's day 0, or with a day before 1900 that neither
    // system holds (writers date times with 30 or 31 December 1899); it stays one when it
    // rounds to the next day.
    const bool dayZero = date == QDate(1899, 12, 31) || date == QDate(1899, 12, 30)
        || (date1904 && date == QDate(1904, 1, 1));
    if (dayZero && !timePart.isEmpty())
        return TimeText(whole % 86400);
    if (whole == 86400) {
        date = date.addDays(1);
        whole = 0;
    }
    return DayText(date, whole);
}

// The value of a hexadecimal digit; -1 for any other character.
int HexValue(QChar character)
{
    const char16_t code = character.unicode();
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    if (code >= u'a' && code <= u'f')
        return code - u'a' + 10;
    if (code >= u'A' && code <= u'F')
        return code - u'A' + 10;
    return -1;
}

// The letter's place in the alphabet from 1, in either case; 0 for any other character.
int LetterValue(char16_t code)
{
    if (code >= u'A' && code <= u'Z')
        return code - u'A' + 1;
    if (code >= u'a' && code <= u'z')
        return code - u'a' + 1;
    return 0;
}

} // namespace

// A date serial as a day, or as a time alone within its day 0 (one that rounds to the next
// day stays a time). The 1900 system counts a 29 February 1900 that never was; the 1904 system
// counts from 1 January 1904.
QString DateSerialText(double serial, bool date1904)
{
    if (!xls::parts::IsDateSerial(serial, date1904))
        return NumberText(serial);
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    if (serial < 1)
        return TimeText(seconds % 86400);
    const QDate first = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, days < 60 ? 31 : 30);
    return DayText(first.addDays(days), seconds % 86400);
}

QString ElapsedTimeText(double days, char unit)
{
    const std::string text = xls::ElapsedText(days, unit);
    return text.empty() ? NumberText(days) : QString::fromStdString(text);
}

QString UnescapedText(const QString &text)
{
    qsizetype at = text.indexOf(u"_x");
    if (at < 0)
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0) {
        int code = at + 7 <= text.size() && text[at + 6] == u'_' ? 0 : -1;
        for (qsizetype digit = at + 2; code >= 0 && digit < at + 6; ++digit) {
            const int value = HexValue(text[digit]);
            code = value < 0 ? -1 : code * 16 + value;
        }
        if (code < 0) {
            at = text.indexOf(u"_x", at + 1);
            continue;
        }
        result += QStringView(text).sliced(from, at - from);
        // A NUL is no character of a text.
        if (code != 0)
            result += QChar(static_cast<char16_t>(code));
        from = at + 7;
        at = text.indexOf(u"_x", from);
    }
    result += QStringView(text).sliced(from);
    return result;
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
        const int letter = LetterValue(character.unicode());
        if (letter == 0)
            break;
        column = column * 26 + letter;
        if (column > ColumnLimit)
            return -1;
    }
    return column - 1;
}

int RowOf(QStringView reference)
{
    qsizetype start = 0;
    while (start < reference.size() && LetterValue(reference[start].unicode()) != 0)
        ++start;
    const int row = reference.mid(start).toInt();
    return row >= 1 && row <= RowLimit ? row - 1 : -1;
}

int ColumnOf(QByteArrayView reference)
{
    int column = 0;
    for (const char character : reference) {
        const int letter = LetterValue(static_cast<unsigned char>(character));
        if (letter == 0)
            break;
        column = column * 26 + letter;
        if (column > ColumnLimit)
            return -1;
    }
    return column - 1;
}

int RowOf(QByteArrayView reference)
{
    qsizetype start = 0;
    while (start < reference.size()
           && LetterValue(static_cast<unsigned char>(reference[start])) != 0)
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
                 const QStringList &strings, bool date1904)
{
    // Most cells are numbers, which have no type.
    if (!type.isEmpty()) {
        if (IsType(type, "s"_L1))
            return strings.value(value.toInt());
        if (IsType(type, "str"_L1) || IsType(type, "inlineStr"_L1))
            return UnescapedText(value);
        if (IsType(type, "d"_L1))
            return IsoDateText(value, date1904);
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
    return !number ? value : dateStyle ? DateSerialText(parsed, date1904) : NumberText(parsed);
}

} // namespace excel
