#pragma once

#include <QDateTime>
#include <QString>

// Appends a call's row to the call log (ldxx) on connClient, with the region of the number and
// the member whose mobile number (sj) is the trimmed number; returns the new row's id, or an
// empty text after telling the user why the row could not be written. Reopens the counter's
// list of today's calls.
QString InsertCallRecord(const QString &phone, const QString &startTimeText,
                         const QString &endTimeText, const QDateTime &startTime,
                         const QString &kind, const QString &durationText,
                         const QString &recordingPath, bool hadLeadingZero);
