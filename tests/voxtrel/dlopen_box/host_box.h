#pragma once

#include "voxtrel/device/emulator/emulated_box.h"

// The emulated box this host program offers to the library it loads.
voxtrel::device::EmulatedBox &HostBox();
