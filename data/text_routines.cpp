/*
 * Checks and takes apart texts the program reads: numbers, date texts, 15- or 18-digit ID numbers,
 * tagged fragments and folder names. The date helpers take fixed positions in a "yyyy-mm-dd"
 * layout, and ParseIdNumber reads sex and birth date from fixed positions of an ID number.
 */
#include "data/text_routines.h"

#include <cmath>

namespace {

bool allDigits(const QString &text)
{
    for (QChar character : text) {
        if (character < u'0' || character > u'9')
            return false;
    }
    // The empty text counts as not all digits.
    return !text.isEmpty();
}

// Sex from the serial digits: odd is male, even female, unreadable leaves it empty.
QString sexFromSerial(const QString &serial)
{
    if (!allDigits(serial))
        return QString();
    // The serial's value decides: "123" is odd and gives the male text, "124" the female text.
    return serial.toInt() % 2 == 1 ? QStringLiteral("男") : QStringLiteral("女");
}

QString twoDigitPart(const QString &dateText, qsizetype position)
{
    QString part = dateText.mid(position, 2).trimmed();
    // A single digit is padded only when the two characters at the position, trimmed, leave one.
    if (part.size() == 1)
        part.prepend(u'0');
    return part;
}

} // namespace

bool IsNumber(const QString &text)
{
    bool ok = false;
    // Whole numbers are tried first, so a very long digit run that overflows qint64 is tried again
    // as a double.
    text.trimmed().toLongLong(&ok);
    if (ok)
        return true;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

bool IsIdNumberText(const QString &text)
{
    return (text.size() == 15 || text.size() == 18) && allDigits(text);
}

bool IsDateText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Texts of fewer than 8 characters and texts starting with "00" are rejected before positions
    // 4 and 7 are read.
    if (trimmed.isEmpty() || trimmed == QLatin1String("00:00:00")
        || trimmed.startsWith(QLatin1String("00")) || trimmed.size() < 8)
        return false;
    const auto isSeparator = [](QChar character) {
        return character == u'-' || character == u'/';
    };
    return isSeparator(trimmed.at(4)) && isSeparator(trimmed.at(7));
}

bool HasDoubleByteChar(const QString &text)
{
    for (QChar character : text) {
        // Any code unit from 0x80 up counts, so accented Latin letters count as well as CJK
        // characters.
        if (character.unicode() >= 0x80)
            return true;
    }
    return false;
}

QString ExtractBetween(const QString &startTag, const QString &endTag, const QString &text)
{
    const QString start = startTag.toLower();
    const QString end = endTag.toLower();
    // Matching runs on the lower-cased text with all spaces removed, so the result is lower case
    // and spaceless too: "<A> Hi </A>" between "<a>" and "</a>" gives "hi".
    QString body = text.toLower();
    body.remove(u' ');
    const qsizetype startAt = body.indexOf(start);
    if (startAt < 0)
        return QString();
    const qsizetype contentAt = startAt + start.size();
    // The end tag is looked for only after the start tag's content begins.
    const qsizetype endAt = body.indexOf(end, contentAt);
    if (endAt < 0)
        return QString();
    return body.mid(contentAt, endAt - contentAt);
}

QString ExtractBetweenKeepingCase(const QString &startTag, const QString &endTag,
                                  const QString &text)
{
    // Spaces are still removed, but case is kept: the same example gives "Hi".
    QString body = text;
    body.remove(u' ');
    const qsizetype startAt = body.indexOf(startTag, 0, Qt::CaseInsensitive);
    if (startAt < 0)
        return QString();
    const qsizetype contentAt = startAt + startTag.size();
    const qsizetype endAt = body.indexOf(endTag, contentAt, Qt::CaseInsensitive);
    if (endAt < 0)
        return QString();
    return body.mid(contentAt, endAt - contentAt);
}

QString MonthPart(const QString &dateText)
{
    return twoDigitPart(dateText, 5);
}

QString DayPart(const QString &dateText)
{
    return twoDigitPart(dateText, 8);
}

QString NormaliseDateText(const QString &dateText)
{
    // The first five trimmed characters are kept as they are, the year and its separator, before
    // the month and day.
    return dateText.trimmed().left(5) + MonthPart(dateText) + u'-' + DayPart(dateText);
}

void ParseIdNumber(const QString &idNumber, QString &sex, QDate &birthDate)
{
    sex.clear();
    birthDate = QDate();
    // A 15-digit number has the birth date as yymmdd at position 6, always taken as 19yy, and the
    // serial at 12 to 14; an 18-digit one has yyyymmdd at 6 and the serial at 14 to 16.
    if (idNumber.size() == 15) {
        sex = sexFromSerial(idNumber.mid(12, 3));
        const QString birth = idNumber.mid(6, 6);
        if (allDigits(birth))
            birthDate = QDate(1900 + birth.left(2).toInt(), birth.mid(2, 2).toInt(),
                              birth.mid(4, 2).toInt());
    } else if (idNumber.size() == 18) {
        sex = sexFromSerial(idNumber.mid(14, 3));
        const QString birth = idNumber.mid(6, 8);
        if (allDigits(birth))
            birthDate = QDate(birth.left(4).toInt(), birth.mid(4, 2).toInt(),
                              birth.mid(6, 2).toInt());
    }
    // A date out of range, such as month 13, is returned as a null QDate.
    if (!birthDate.isValid())
        birthDate = QDate();
}

bool IsSafeFolderName(const QString &name)
{
    // A name with a slash, a backslash or ".." anywhere, or an empty name, is rejected before each
    // character is checked.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\')
        || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar character : name) {
        // Control characters such as a tab or a newline also reject the name.
        if (character.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
