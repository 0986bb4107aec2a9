/*
 * Steps the record gain from windows of samples. Once a window is past its settle samples, Process
 * counts each block's loud and near-full-scale samples, its peak and the current run of quiet
 * samples. When the window's total reaches kWindowSamples, EvaluateWindow picks a new level and
 * Reset(false) starts the next window. A level change reaches the line only through Apply. Apply
 * writes the level's bits to byte B while the line is seized and the control is enabled. A loud
 * window stops any raising until a full Reset, and only a quiet but not silent window raises the
 * level by one.
 */
#include "voxtrel/audio/record_agc.h"

#include <algorithm>
#include <cstdlib>

#include "voxtrel/api/line_control.h"

namespace voxtrel::audio {

namespace {

// Bits of control byte B written by Apply; kBoost covers two bits and is set for every level above
// 0.
constexpr uint8_t kStepLow = 0x01;
constexpr uint8_t kStepHigh = 0x02;
constexpr uint8_t kApplied = 0x04;
constexpr uint8_t kBoost = 0x60;
constexpr uint8_t kFlat = 0x80;

// Magnitudes at or below kQuietLimit are quiet: they lengthen the quiet run and are never counted
// as loud or top.
constexpr int32_t kQuietLimit = 15000;
// The quiet run is not cleared by Reset(false), so it may span several windows before it passes
// this.
constexpr int32_t kQuietRunToRaise = 24000;
constexpr int32_t kModeratePeak = 1024;
// More than this many near-full-scale samples in one window drop the level by two; more than
// kLoudCountLimit loud ones drop it by one.
constexpr int32_t kTopCountLimit = 400;
constexpr int32_t kLoudCountLimit = 200;

} // namespace

int RecordAgc::SetEnabled(bool on)
{
    // Only the flag changes here; byte B follows at the next Apply.
    m_enabled.store(on);
    return 1;
}

void RecordAgc::DefaultThresholds()
{
    m_loudThreshold.store(kLoudThreshold);
    m_topThreshold.store(kTopThreshold);
}

void RecordAgc::Reset(bool full)
{
    m_windowTotal.store(0);
    m_loudCount.store(0);
    m_topCount.store(0);
    m_windowPeak.store(0);
    // A window reset keeps the level, raising permission, thresholds and the quiet run.
    if (!full)
        return;
    m_raiseAllowed.store(true);
    m_level.store(0);
    DefaultThresholds();
    Apply();
}

int RecordAgc::Apply()
{
    LineControl *control = m_control.load();
    if (control == nullptr)
        return 0;
    const bool seized = control->LineSeized();
    // The step bits are cleared and kApplied follows the seizure, so a seized line with the
    // control disabled keeps kApplied set.
    if (!seized || !m_enabled.load()) {
        control->SetBitsB(kStepLow | kStepHigh, false);
        control->SetBitsB(kApplied, seized);
        DefaultThresholds();
        return 0;
    }
    // Level 1 sets kStepLow and kBoost, level 2 kStepHigh and kBoost, level 0 only kFlat; the
    // return is level + 1, e.g. 3 for level 2, so that 0 means nothing was applied.
    const int32_t level = std::clamp(m_level.load(), 0, kMaximumLevel);
    control->SetBitsB(kApplied, true);
    control->SetBitsB(kStepLow, level == 1);
    control->SetBitsB(kStepHigh, level == 2);
    control->SetBitsB(kBoost, level != 0);
    control->SetBitsB(kFlat, level == 0);
    return level + 1;
}

int RecordAgc::Process(const int16_t *samples, int32_t count, bool peaksOnly)
{
    if (!m_enabled.load() || samples == nullptr || count <= 0)
        return 0;
    if (peaksOnly) {
        // The block as received: only its near-full-scale samples count, and
        // the window does not advance.
        if (m_windowTotal.load() < kSettleSamples)
            return 0;
        const int32_t top = m_topThreshold.load();
        int32_t tops = 0;
        for (int32_t i = 0; i < count; ++i)
            tops += std::abs(int32_t{samples[i]}) >= top ? 1 : 0;
        m_topCount.fetch_add(tops);
        return 0;
    }
    // The check is made once per block before the total grows, so a block that starts before the
    // settle point is skipped whole, though it still counts toward kWindowSamples.
    if (m_windowTotal.load() >= kSettleSamples) {
        const int32_t loud = m_loudThreshold.load();
        const int32_t top = m_topThreshold.load();
        int32_t peak = m_windowPeak.load();
        int32_t quietRun = m_quietRun.load();
        int32_t louds = 0;
        int32_t tops = 0;
        for (int32_t i = 0; i < count; ++i) {
            // Widened before abs, so -32768 gives 32768.
            const int32_t magnitude = std::abs(int32_t{samples[i]});
            peak = std::max(peak, magnitude);
            if (magnitude <= kQuietLimit) {
                ++quietRun;
                continue;
            }
            quietRun = 0;
            louds += magnitude >= loud ? 1 : 0;
            tops += magnitude >= top ? 1 : 0;
        }
        m_windowPeak.store(peak);
        m_quietRun.store(quietRun);
        m_loudCount.fetch_add(louds);
        m_topCount.fetch_add(tops);
    }
    // fetch_add returns the total before this block; e.g. 23800 + 320 = 24120 reaches
    // kWindowSamples and ends the window.
    if (m_windowTotal.fetch_add(count) + count < kWindowSamples)
        return 0;
    const int result = EvaluateWindow();
    Reset(false);
    return result;
}

int RecordAgc::EvaluateWindow()
{
    const int32_t level = m_level.load();
    // The top count is checked first, so a window over both limits drops two levels; from level 1
    // the max gives 0.
    if (m_topCount.load() > kTopCountLimit) {
        m_raiseAllowed.store(false);
        if (level == 0)
            return 0;
        m_level.store(std::max(level - 2, 0));
        return Apply();
    }
    if (m_loudCount.load() > kLoudCountLimit) {
        m_raiseAllowed.store(false);
        if (level == 0)
            return 0;
        m_level.store(level - 1);
        return Apply();
    }
    const int32_t peak = m_windowPeak.load();
    if (peak > kModeratePeak && peak < kQuietLimit && m_quietRun.load() > kQuietRunToRaise) {
        // The run restarts even when the level is at its maximum or raising is forbidden.
        m_quietRun.store(0);
        if (level < kMaximumLevel && m_raiseAllowed.load()) {
            m_level.store(level + 1);
            return Apply();
        }
    }
    return 0;
}

} // namespace voxtrel::audio
