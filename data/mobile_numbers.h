#pragma once

#include <QString>

// Checks and cleaning of mobile and telephone numbers. A mobile number is digits only and
// starts with "13" to "19", or with "0" followed by one of those.

// Exactly 11 characters with a mobile prefix.
bool IsMobileNumber(const QString &text);
// 11 or 12 characters with a mobile prefix; a 12-character text must start with "0".
bool IsMobileNumberEx(const QString &text);
// A number a voice message can reach: 11 to 19 characters, and a mobile number when it
// starts with "1".
bool IsValidVoiceNumber(const QString &text);
// 11 or 12 characters with a mobile prefix.
bool IsMobileNumberLoose(const QString &text);
// A fixed-line number of 11 to 13 characters with a "-" (digits and "-" only), or else a
// number accepted by IsMobileNumberLoose.
bool IsPhoneNumber(const QString &text);
// Every character a digit or "-"; true for the empty text.
bool IsDigitsOrDash(const QString &text);

// Keeps only ",", "-" and the digits.
QString FilterNumberChars(const QString &text);
// Cleans a typed or pasted list into one phone number a line: the first line as it is, every
// later line starting with ",", each line ending with CR LF. Items that are no phone number
// are dropped.
QString NormalisePhoneList(const QString &text);
