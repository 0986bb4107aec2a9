/*
 * Serves the program's time from an installed Clock when one is set, otherwise from the system.
 */
#include "platform/vcl/clock.h"

namespace vcl {
namespace {

Clock *g_clock = nullptr;

} // namespace

ManualClock::ManualClock(QDateTime start) : m_now(std::move(start)) {}

QDateTime Now()
{
    if (g_clock)
        return g_clock->now();
    // Whole seconds; the time zone is asked once a second.
    thread_local qint64 lastSecond = -1;
    thread_local QDateTime last;
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    // The local QDateTime is rebuilt per thread only when the epoch second changes, so calls
    // within one second share a value whose milliseconds are zero.
    if (second != lastSecond) {
        last = QDateTime::fromSecsSinceEpoch(second);
        lastSecond = second;
    }
    return last;
}

QDateTime PreciseNow()
{
    return g_clock ? g_clock->now() : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

void setClock(Clock *clock)
{
    g_clock = clock;
}

} // namespace vcl
