#pragma once

#include "voxtrel/device/emulator/driven_clock.h"
#include "voxtrel/device/emulator/emulated_box.h"

// The driven clock and the emulated box this host program offers to the
// library it loads.
voxtrel::device::DrivenClock &HostClock();
voxtrel::device::EmulatedBox &HostBox();
