#pragma once

#include "calls/calls_area.h"

// The calls area joins the main window's extensions once per test program; a second join
// would handle every event twice.
inline void AttachCallsAreaOnce()
{
    static const bool attached = [] {
        AttachCallsArea();
        return true;
    }();
    (void)attached;
}
