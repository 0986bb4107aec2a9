/*
 * Tests and cleans mobile and fixed-line numbers by length, allowed characters and a mobile
 * prefix. NormalisePhoneList filters a typed list down to digits, commas and dashes, then keeps
 * only the comma-separated items that IsPhoneNumber accepts.
 */
#include "data/mobile_numbers.h"

#include <QStringList>

namespace {

bool isAsciiDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

bool allDigits(const QString &text)
{
    for (QChar character : text) {
        if (!isAsciiDigit(character))
            return false;
    }
    return true;
}

// "13" to "19", optionally after a leading "0".
bool hasMobilePrefix(const QString &text)
{
    // A leading "0" moves the prefix check one place. In "013812345678" the check sees "13".
    const qsizetype start = text.startsWith(u'0') ? 1 : 0;
    // A text too short to hold the two prefix digits is rejected before at() is called.
    if (text.size() < start + 2)
        return false;
    const QChar second = text.at(start + 1);
    return text.at(start) == u'1' && second >= u'3' && second <= u'9';
}

} // namespace

bool IsMobileNumber(const QString &text)
{
    return text.size() == 11 && allDigits(text) && hasMobilePrefix(text);
}

bool IsMobileNumberEx(const QString &text)
{
    // "138123456789" has 12 characters without a "0" and is rejected here, though the loose check
    // alone would accept it.
    if (text.size() == 12 && !text.startsWith(u'0'))
        return false;
    return IsMobileNumberLoose(text);
}

bool IsValidVoiceNumber(const QString &text)
{
    if (text.size() < 11 || text.size() > 19)
        return false;
    // Texts not starting with "1", for example "0" followed by an area code, are judged by length
    // alone.
    return !text.startsWith(u'1') || IsMobileNumberEx(text);
}

bool IsMobileNumberLoose(const QString &text)
{
    return (text.size() == 11 || text.size() == 12) && allDigits(text) && hasMobilePrefix(text);
}

bool IsPhoneNumber(const QString &text)
{
    const qsizetype length = text.size();
    // "010-12345678" has 12 characters with a dash and passes here. A text without a dash goes on
    // to the mobile check.
    if (length >= 11 && length <= 13 && text.contains(u'-') && IsDigitsOrDash(text))
        return true;
    return IsMobileNumberLoose(text);
}

bool IsDigitsOrDash(const QString &text)
{
    for (QChar character : text) {
        if (!isAsciiDigit(character) && character != u'-')
            return false;
    }
    return true;
}

QString FilterNumberChars(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar character : text) {
        if (isAsciiDigit(character) || character == u',' || character == u'-')
            result.append(character);
    }
    return result;
}

QString NormalisePhoneList(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString cleaned = text;
    // The character for "one" is often typed in place of a dash.
    cleaned.replace(QChar(0x4E00), u'-');
    cleaned = FilterNumberChars(cleaned);
    QString result;
    bool first = true;
    // Empty items from doubled or trailing commas fail IsPhoneNumber and are dropped.
    for (const QString &item : cleaned.split(u',')) {
        if (!IsPhoneNumber(item))
            continue;
        // The comma is written before every kept item after the first, so each later line starts
        // with ",".
        if (!first)
            result.append(u',');
        result.append(item);
        result.append(QLatin1String("\r\n"));
        first = false;
    }
    return result;
}
