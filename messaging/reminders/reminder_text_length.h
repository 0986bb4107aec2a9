#pragma once

#include <QString>

// The length line under a reminder text: "共N字", or the warning when it is longer than
// one SMS part.

// Owner notices (BirthDayMSG, CustomDateMSG, zdymsg1 to zdymsg3, JiFenMSG) from their
// in-memory copies: the notice as sent for 999 members. -1 for any other column.
int NoticeLength(const QString &column);
// A member greeting: every placeholder at its assumed width, other text by characters; the
// text's line breaks count nothing.
int GreetingLength(const QString &text);
QString LengthLine(int length, int smsPartLength);
