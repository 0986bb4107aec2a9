#pragma once

#include <QDateTime>
#include <QString>

// The state of the current call that the device layer and the event handling share. One
// instance; ResetProgramState puts it back.
struct TelvoroCallState {
    // Path of the last recording file named; written into the call's row when it ends.
    QString RecordFileName;
    bool IsIncomingCall = false;
    QDateTime CallStartTime;
};

inline TelvoroCallState CallState;
