#pragma once

#include <QDate>
#include <QString>

// Small checks and conversions of texts shared by many forms.

// True when the text reads as an integer or a floating-point number.
bool IsNumber(const QString &text);
// 15 or 18 characters, all decimal digits.
bool IsIdNumberText(const QString &text);
// A date text such as "2014-03-07" or "2014/3/7 ...": trimmed, not empty, not "00:00:00",
// not starting with "00", with "-" or "/" as its 5th and 8th characters.
bool IsDateText(const QString &text);
// True when the text holds a character that takes two bytes in GBK (any non-ASCII one).
bool HasDoubleByteChar(const QString &text);

// The text between the first StartTag and the next EndTag after it, with all three
// lower-cased and every blank removed from the text. Empty when either tag is missing.
QString ExtractBetween(const QString &startTag, const QString &endTag, const QString &text);
// The same, with the found text in its own letter case (identifiers and addresses).
QString ExtractBetweenKeepingCase(const QString &startTag, const QString &endTag,
                                  const QString &text);

// Characters 6-7 and 9-10 of a date text, trimmed, two digits when one is left.
QString MonthPart(const QString &dateText);
QString DayPart(const QString &dateText);
// "yyyy-m-d" style texts with blanks in place of leading zeros become "yyyy-mm-dd".
QString NormaliseDateText(const QString &dateText);

// Sex ("男"/"女", else empty) and birth date (invalid when unreadable) from a 15- or
// 18-character ID number.
void ParseIdNumber(const QString &idNumber, QString &sex, QDate &birthDate);

// True when the name can be one folder's name: not empty, no "/" or "\", no "..", no
// control characters.
bool IsSafeFolderName(const QString &name);
