#pragma once

#include <QDateTime>

// The program's one clock. Tests install a clock they set by hand.
namespace vcl {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// Local time of the machine, to the second as the program stores it.
QDateTime Now();
QDate Today();
// The same clock to the millisecond, for what runs at a pace (the simulated voice box).
QDateTime PreciseNow();
// Installs another clock (tests); nullptr puts the system clock back.
void setClock(Clock *clock);

// A clock that stands still until told otherwise.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &value) { m_now = value; }
    void advanceSeconds(qint64 seconds) { m_now = m_now.addSecs(seconds); }
    void advanceMilliseconds(qint64 milliseconds) { m_now = m_now.addMSecs(milliseconds); }

private:
    QDateTime m_now;
};

} // namespace vcl
