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
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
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
