#include "tests/voxtrel/dlopen_box/host_box.h"

voxtrel::device::EmulatedBox &HostBox()
{
    static voxtrel::device::EmulatedBox box;
    return box;
}

// The library looks this up in its host program to find the emulated box.
extern "C" __attribute__((visibility("default"))) voxtrel::device::Transport *
voxtrel_emulated_transport()
{
    return &HostBox();
}
