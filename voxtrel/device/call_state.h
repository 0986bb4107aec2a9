#pragma once

#include <atomic>
#include <cstdint>

namespace voxtrel::device {

// The call state that the status frames drive. The masks are countdowns of
// frames, taken down once per frame while above 0.
struct CallState {
    static constexpr int32_t kHookMaskAfterSwitch = 40;
    static constexpr int32_t kRingMaskAfterSwitch = 25;
    static constexpr int32_t kOnHookHoldAfterSwitch = 50;

    // While nonzero the ring bit counts as absent.
    std::atomic<int32_t> ringMask{0};
    // While nonzero off-hook frames are not counted.
    std::atomic<int32_t> hookMask{0};
    // While nonzero on-hook frames are not counted.
    std::atomic<int32_t> onHookHold{0};

    void Reset()
    {
        ringMask.store(0);
        hookMask.store(0);
        onHookHold.store(0);
    }
};

} // namespace voxtrel::device
