#pragma once

#include <atomic>
#include <cstdint>

namespace voxtrel::device {

// The call state that status frames, detector results, timers and exports
// drive from their own threads: every field is read and written whole.
// Frame counters and masks count status frames.
struct CallState {
    static constexpr int32_t kHookMaskAfterSwitch = 40;
    static constexpr int32_t kRingMaskAfterSwitch = 25;
    static constexpr int32_t kOnHookHoldAfterSwitch = 50;

    std::atomic<int32_t> callActive{0};
    std::atomic<int32_t> phoneOffHook{0};
    std::atomic<int32_t> dialledCount{0};
    std::atomic<int32_t> ringCount{0};
    std::atomic<int32_t> ringDetected{0};
    std::atomic<int32_t> cidReported{0};
    std::atomic<uint8_t> prevStatus{0};
    std::atomic<int32_t> ringOnFrames{0};
    std::atomic<int32_t> ringOffFrames{0};
    std::atomic<int32_t> sinceRingStop{0};
    std::atomic<int32_t> offHookFrames{0};
    std::atomic<int32_t> onHookFrames{0};
    // While nonzero the ring bit counts as absent.
    std::atomic<int32_t> ringMask{0};
    // While nonzero off-hook frames are not counted.
    std::atomic<int32_t> hookMask{0};
    // While nonzero on-hook frames are not counted.
    std::atomic<int32_t> onHookHold{0};
    std::atomic<int32_t> ringBurstEnded{1};
    std::atomic<int32_t> ringbackNoDialReported{0};
    std::atomic<int32_t> micIn{0};
    std::atomic<int32_t> polarityFrames{0};
    std::atomic<int32_t> polarityReported{0};
    std::atomic<int32_t> flashMode{0};
    // 1 while the flash timer runs to the flash's end, 2 while it runs to
    // the flash event.
    std::atomic<int32_t> flashPhase{0};
    std::atomic<int32_t> ledOn{0};

    // Not reset by an open.
    std::atomic<int32_t> polarityEnabled{0};
    std::atomic<int32_t> ringGenMode{0};
    std::atomic<int32_t> phoneRinging{0};
    std::atomic<int32_t> ringCycleCount{0};
    std::atomic<uint32_t> flashEventDelay{1000};

    // The defaults of every open.
    void Reset()
    {
        for (std::atomic<int32_t> *field :
             {&callActive, &phoneOffHook, &dialledCount, &ringCount, &ringDetected,
              &cidReported, &ringOnFrames, &ringOffFrames, &sinceRingStop, &offHookFrames,
              &onHookFrames, &ringMask, &hookMask, &onHookHold, &ringbackNoDialReported,
              &micIn, &polarityFrames, &polarityReported, &flashMode, &flashPhase, &ledOn})
            field->store(0);
        prevStatus.store(0);
        ringBurstEnded.store(1);
    }
};

// Settings of the line; every open restores the defaults but the ringback
// count, which is set once when the library loads.
struct LineSettings {
    std::atomic<int32_t> offHookCount{5};
    std::atomic<int32_t> hangUpCount{10};
    std::atomic<int32_t> ringThreshold{10};
    std::atomic<int32_t> ringEndWait{5000};
    std::atomic<int32_t> nobodyTime{60};
    std::atomic<int32_t> offHookType{1};
    std::atomic<int32_t> ringbackCount{1};

    void Reset()
    {
        offHookCount.store(5);
        hangUpCount.store(10);
        ringThreshold.store(10);
        ringEndWait.store(5000);
        nobodyTime.store(60);
        offHookType.store(1);
    }
};

} // namespace voxtrel::device
