// Detector settings: plain writes into the DSP channel's detectors, allowed at any time; and
// the dial-tone query.

#include <algorithm>

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/api/line_detectors.h"
#include "voxtrel/api/voxtrel.h"

namespace voxtrel {

DtmfDetector &LineDtmfDetector()
{
    return Manager().Dsp().Dtmf();
}

ToneDetector &LineToneDetector()
{
    return Manager().Dsp().Tones();
}

} // namespace voxtrel

extern "C" {

int TV_SetCheckDTMFLevel(int level)
{
    return voxtrel::LineDtmfDetector().SetDtmfRatio(level);
}

int TV_SetDTMFParam(int level, int /*unused1*/, int /*unused2*/, int second)
{
    voxtrel::DtmfDetector &detector = voxtrel::LineDtmfDetector();
    detector.SetDtmfThresholds(0.0f, level);
    detector.SetDtmfTiming(second, 0, 0);
    return 0;
}

int TV_SetDTMFParam2(int level, int /*unused*/, int second)
{
    voxtrel::DtmfDetector &detector = voxtrel::LineDtmfDetector();
    detector.SetDtmfThresholds(0.0f, level);
    detector.SetDtmfTiming(second, 0, 0);
    return 0;
}

int TV_GetDTMFParam(int /*unused1*/, int /*unused2*/, int /*unused3*/)
{
    return 0;
}

int TV_SetBusyNum(int count)
{
    voxtrel::LineToneDetector().SetBusyCount(count);
    return count;
}

// Both halves: the line's ring-end wait, and the silence that counts as too long (in blocks,
// which is the answer).
int TV_SetSileLength(int milliseconds)
{
    voxtrel::Manager().Line().SetSilenceLength(milliseconds);
    return voxtrel::LineToneDetector().SetSilenceLength(std::clamp(milliseconds, 4000, 6000));
}

int TV_SetTalkSilenceTimes(int count)
{
    if (count < 0 || count > 65535)
        return 0;
    voxtrel::LineToneDetector().SetTalkSilence(static_cast<uint32_t>(count));
    return 1;
}

int TV_SetAutoCheckFreq(int low, int high)
{
    return voxtrel::LineToneDetector().SetToneBand(low, high);
}

int VS_SetSigFreq(int f1, int f2, int index)
{
    return voxtrel::LineToneDetector().SetTonePair(f1, f2, index);
}

int VS_SetAutoCheckFreq(int on)
{
    voxtrel::LineToneDetector().SetAutomaticCheck(on);
    return on;
}

int TV_CheckDialSignal()
{
    if (!voxtrel::IsSoftReady())
        return 0;
    return voxtrel::LineToneDetector().IsSteadyTone() ? 1 : 0;
}

} // extern "C"
