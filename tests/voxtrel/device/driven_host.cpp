#include "tests/voxtrel/device/driven_host.h"

voxtrel::device::DrivenClock &TestClock()
{
    static voxtrel::device::DrivenClock clock;
    return clock;
}

// The library code finds the clock it runs on through this hook.
extern "C" __attribute__((visibility("default"))) voxtrel::platform::Clock *
voxtrel_driven_clock()
{
    return &TestClock();
}
