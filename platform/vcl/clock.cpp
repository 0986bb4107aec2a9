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
    // Whole seconds, with one trip through the time zone.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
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
