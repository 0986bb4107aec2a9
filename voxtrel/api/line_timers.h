/*
 * Holds the six multimedia timers of the call state machine so they can be given their resolutions
 * together and stopped together.
 */
#pragma once

#include "voxtrel/support/mm_timer.h"

namespace voxtrel {

// The six multimedia timers of the call state machine.
struct LineTimers {
    MmTimer ringEnd;
    MmTimer ringCycle;
    MmTimer flash;
    MmTimer led;
    MmTimer nobody;
    MmTimer callInBlock;

    void SetResolutions()
    {
        ringEnd.SetResolution(10);
        ringCycle.SetResolution(100);
        flash.SetResolution(50);
        led.SetResolution(100);
        nobody.SetResolution(100);
        callInBlock.SetResolution(2000);
    }
    void StopAll()
    {
        // Stops every timer in declaration order.
        for (MmTimer *timer : {&ringEnd, &ringCycle, &flash, &led, &nobody, &callInBlock})
            timer->Stop();
    }
};

} // namespace voxtrel
