#pragma once

#include <QDateTime>
#include <QString>

// The state of the current call that the device layer and the event handling share. One
// instance; ResetProgramState puts it back.
struct TelvoroCallState {
    // Path of this call's recording; empty until a recording of the call has started.
    QString RecordFileName;
    // Number of the current call: caller ID, digits dialled on the local phone or the number
    // of a simulated call.
    QString CurrentPhone;
    bool IsIncomingCall = false;
    // A dial tone or local dialling was seen and no ring-back yet.
    bool IsDialPending = false;
    // When the call window opened: the start of the call's row.
    QDateTime CallStartTime;
    // Time of day ("hh:mm:ss") the call window opened and the call ended.
    QString InRingTimeText;
    QString OutRingTimeText;
    QString InEndTimeText;
    QString OutEndTimeText;
    // The mobile number came with a leading "0", which was dropped.
    bool HadLeadingZero = false;
    // 1-based position in CurrentPhone of the next digit to read out.
    int ReadOutIndex = 1;
    // A call window opened for this call and its row is not written yet.
    bool CallOpen = false;
    // Connected time of the call: seconds of the spells that ended plus the running spell.
    qint64 ConnectedSeconds = 0;
    QDateTime ConnectedSince;
    // A remark and first hang-up field of a call window that closed before the call's row
    // was written; they go into that row when it is written.
    QString PendingRemark;
    QString PendingHangupField;
};

inline TelvoroCallState CallState;
