#include "tests/voxtrel/dlopen_box/host_box.h"

voxtrel::device::DrivenClock &HostClock()
{
    static voxtrel::device::DrivenClock clock;
    return clock;
}

voxtrel::device::EmulatedBox &HostBox()
{
    static voxtrel::device::EmulatedBox box(HostClock());
    return box;
}

// The library looks these up in its host program to find the emulated box
// and the clock it runs on.
extern "C" __attribute__((visibility("default"))) voxtrel::device::Transport *
voxtrel_emulated_transport()
{
    return &HostBox();
}

extern "C" __attribute__((visibility("default"))) voxtrel::platform::Clock *
voxtrel_driven_clock()
{
    return &HostClock();
}
