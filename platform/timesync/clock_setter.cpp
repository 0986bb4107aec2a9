/*
 * Sets the real-time system clock with clock_settime, or routes the request to a setter that a
 * test installed through setClockSetter.
 */
#include "platform/timesync/clock_setter.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

class SystemClockSetter final : public ClockSetter {
public:
    bool SetLocalClock(const QDateTime &time, QString *reason) override
    {
        const qint64 milliseconds = time.toMSecsSinceEpoch();
        timespec value{};
        value.tv_sec = static_cast<time_t>(milliseconds / 1000);
        // The instant is split into whole seconds and nanoseconds: 1500 ms gives 1 s and 500000000
        // ns.
        value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
        if (::clock_settime(CLOCK_REALTIME, &value) == 0)
            return true;
        // errno is saved at once, before building the message can change it. EPERM gets its own
        // permission message; other errors get the system's text.
        const int error = errno;
        if (reason) {
            *reason = error == EPERM
                          ? QStringLiteral("本程序没有修改系统时间的权限。")
                          : QStringLiteral("系统拒绝修改时间（%1）。")
                                .arg(QString::fromLocal8Bit(std::strerror(error)));
        }
        return false;
    }
};

SystemClockSetter systemSetter;
ClockSetter *installed = nullptr;

} // namespace

ClockSetter &clockSetter()
{
    return installed ? *installed : systemSetter;
}

void setClockSetter(ClockSetter *setter)
{
    installed = setter;
}
