#pragma once

#include <atomic>
#include <cstdint>

#include "voxtrel/device/record_gain_meter.h"

namespace voxtrel {
class LineControl;
}

namespace voxtrel::audio {

// The second family's record gain: it watches the line's peaks over windows
// of two seconds and steps the box's input gain between three levels through
// the gain bits of control byte B, while it is enabled and the line is seized
// by the PC. One object of the library; every field is atomic, since the read
// thread measures while callers' threads enable, reset and apply.
class RecordAgc : public device::RecordGainMeter {
public:
    static constexpr int32_t kLoudThreshold = 28000;
    static constexpr int32_t kTopThreshold = 30000;
    static constexpr int32_t kMaximumLevel = 2;
    // Each window skips its first second and looks at the two after it.
    static constexpr int32_t kSettleSamples = 8000;
    static constexpr int32_t kWindowSamples = 24000;

    void SetLineControl(LineControl *control) { m_control.store(control); }

    // Always 1.
    int SetEnabled(bool on);
    bool IsEnabled() const override { return m_enabled.load(); }
    // Starts a new window; a full reset also starts again from level 0 with
    // raising allowed and the default thresholds, and applies them.
    void Reset(bool full);
    // Level + 1 when the level's bits went to byte B; 0 when the control is
    // not applied (released line or disabled), and its gain bits are cleared.
    int Apply();
    // The result of an Apply made here, else 0.
    int Process(const int16_t *samples, int32_t count, bool peaksOnly) override;

    int32_t Level() const { return m_level.load(); }

private:
    void DefaultThresholds();
    int EvaluateWindow();

    std::atomic<LineControl *> m_control{nullptr};
    std::atomic<bool> m_enabled{false};
    std::atomic<int32_t> m_level{0};
    std::atomic<int32_t> m_windowTotal{0};
    std::atomic<int32_t> m_loudCount{0};
    std::atomic<int32_t> m_topCount{0};
    std::atomic<int32_t> m_windowPeak{0};
    std::atomic<int32_t> m_quietRun{0};
    std::atomic<bool> m_raiseAllowed{true};
    std::atomic<int32_t> m_loudThreshold{kLoudThreshold};
    std::atomic<int32_t> m_topThreshold{kTopThreshold};
};

} // namespace voxtrel::audio
