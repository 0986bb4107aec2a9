#pragma once

#include <QtGlobal>

// The connected time of the current call, on the program's clock. It lives in the call state,
// not in the call window, so a call whose window closed early still has its length.

// Resets the count for a new call.
void ResetCallDuration();
// Starts a connected spell; nothing while one runs.
void StartCallDuration();
// Ends the running spell; nothing while none runs.
void StopCallDuration();
// Whole seconds connected so far.
qint64 CallDurationSeconds();
