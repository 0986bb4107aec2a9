/*
 * Keeps a call's connected time in CallState as a stored count plus an optional running start
 * time. Reading adds the two, so several connected spells add up.
 */
#include "calls/call_duration.h"

#include "core/call_state.h"
#include "platform/vcl/clock.h"

#include <algorithm>

void ResetCallDuration()
{
    CallState.ConnectedSeconds = 0;
    CallState.ConnectedSince = QDateTime();
}

void StartCallDuration()
{
    if (!CallState.ConnectedSince.isValid())
        CallState.ConnectedSince = vcl::PreciseNow();
}

void StopCallDuration()
{
    CallState.ConnectedSeconds = CallDurationSeconds();
    CallState.ConnectedSince = QDateTime();
}

qint64 CallDurationSeconds()
{
    if (!CallState.ConnectedSince.isValid())
        return CallState.ConnectedSeconds;
    const qint64 running = CallState.ConnectedSince.msecsTo(vcl::PreciseNow()) / 1000;
    // Clamped at zero in case the clock reads earlier than the start.
    return CallState.ConnectedSeconds + std::max<qint64>(0, running);
}
