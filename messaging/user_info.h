#pragma once

#include <QString>
#include <QStringList>

// Reading the account service's getuserinfo reply:
// "balance,partLength,0,0,0,longPartLength,signatureFlag,signature".

// Splits a text the way a delimited string list does: at the delimiter and at runs of blanks
// and control characters; an item in double quotes may hold either ("" inside is one quote).
QStringList SplitDelimitedText(const QString &text, QChar delimiter = u',');

// Item `index`, or an empty text when the reply is shorter.
QString UserInfoItem(const QStringList &items, int index);
// Item `index` as a whole number; throws std::runtime_error when it is missing or no number.
int UserInfoNumber(const QStringList &items, int index);

// Positions of the items the program reads.
inline constexpr int UserInfoBalance = 0;
inline constexpr int UserInfoPartLength = 1;
inline constexpr int UserInfoLongPartLength = 5;
inline constexpr int UserInfoSignatureFlag = 6;
inline constexpr int UserInfoSignature = 7;
