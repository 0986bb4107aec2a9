/*
 * Connects the dial-string player and the probe tone to the DialTones interface. The constructor
 * registers static thunks that carry this object as their owner, so player callbacks come back
 * here. Each play sets its end callback and then starts. When a play ends, the line state
 * machine's handler is told the end kind, and the record gain control is switched back on.
 */
#include "voxtrel/api/dial_tone_sources.h"

#include "voxtrel/audio/record_agc.h"
#include "voxtrel/device/dsp_channel.h"

namespace voxtrel {

DialToneSources::DialToneSources(const audio::DialTargets &targets,
                                 audio::RecordAgc &recordGain)
    : m_targets(targets), m_recordGain(recordGain), m_probe(*targets.mixer, targets.dsp)
{
    // These hooks are registered before any play can start, and each thunk casts its owner back to
    // this object.
    m_player.SetDialToneHeard(&DialToneSources::DialToneHeard, this);
    m_player.Builder().SetRestartHook(&DialToneSources::RestartRecordGain, this);
}

DialToneSources::~DialToneSources()
{
    // The player and probe stop here, while the members their callbacks use still exist.
    m_player.Stop();
    m_probe.Stop();
}

void DialToneSources::SetEnd(int32_t endKind)
{
    m_player.Builder().SetEndCallback(&DialToneSources::EndThunk, endKind, this);
}

bool DialToneSources::Play(const std::string &digits, int32_t playPath, int32_t endKind)
{
    SetEnd(endKind);
    // End events are requested only for a real end kind; kNoEndEvent (-1) passes false.
    return m_player.Builder().Start(digits.c_str(), m_targets, playPath,
                                    endKind != kNoEndEvent);
}

bool DialToneSources::PlayAfterDialTone(const std::string &digits, bool playPath,
                                        int32_t endKind)
{
    SetEnd(endKind);
    return m_player.StartWithDialToneWait(digits.c_str(), m_targets, playPath ? 1 : 0,
                                          endKind != kNoEndEvent);
}

int DialToneSources::EndThunk(int32_t kind, void *owner)
{
    // The line state machine's handler raises the dial's end event itself;
    // the record gain control restarts after it.
    static_cast<DialToneSources *>(owner)->Ended(kind);
    // Record gain restarts for every end kind, including kNoEndEvent, which Ended ignores.
    RestartRecordGain(owner);
    return 0;
}

void DialToneSources::RestartRecordGain(void *owner)
{
    audio::RecordAgc &gain = static_cast<DialToneSources *>(owner)->m_recordGain;
    gain.SetEnabled(true);
    gain.Reset(true);
}

bool DialToneSources::DialToneHeard(void *owner)
{
    DspChannel *dsp = static_cast<DialToneSources *>(owner)->m_targets.dsp;
    // A missing DSP channel counts as no dial tone heard.
    return dsp != nullptr && dsp->DialToneHeard();
}

} // namespace voxtrel
