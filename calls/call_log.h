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

// Stores the operator's remark (bz) and first hang-up field (KEYstr) in the call's row with
// that id, then reads the call list (ldxxADOQuery) again, newest first. Nothing for an empty
// id. Throws DatabaseError when the row cannot be written or is not there.
void SaveCallNote(const QString &id, const QString &remark, const QString &field);
