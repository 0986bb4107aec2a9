#pragma once

#include <QDateTime>
#include <QString>

// The one road to changing the machine's clock. The program's setter uses only the permission
// the process already has: it starts nothing and asks for no elevation. Tests install a
// recording setter, so no test touches the machine's clock.
class ClockSetter {
public:
    virtual ~ClockSetter() = default;
    // Sets the clock to `time`; false with the reason, in the user's words, when refused.
    virtual bool SetLocalClock(const QDateTime &time, QString *reason) = 0;
};

// The setter in force; the system's unless a test installed another.
ClockSetter &clockSetter();
// Installs another setter; nullptr puts the system's back.
void setClockSetter(ClockSetter *setter);
