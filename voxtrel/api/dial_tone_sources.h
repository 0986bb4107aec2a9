#pragma once

#include "voxtrel/api/dial_tones.h"
#include "voxtrel/audio/dial_string_player.h"
#include "voxtrel/audio/probe_tone.h"

namespace voxtrel {

namespace audio {
class RecordAgc;
}

// The dial-string player and the probe tone of the open box behind the line
// state machine's dial interface.
class DialToneSources : public DialTones {
public:
    DialToneSources(const audio::DialTargets &targets, audio::RecordAgc &recordGain);
    ~DialToneSources() override;

    bool Available() override { return true; }
    bool Play(const std::string &digits, int32_t playPath, int32_t endKind) override;
    bool PlayAfterDialTone(const std::string &digits, bool playPath, int32_t endKind) override;
    // The tones sound: the dial-tone wait before them still hears the line.
    bool Playing() override { return m_player.Builder().IsPlaying(); }
    void Stop() override { m_player.Stop(); }

    bool StartProbe() override { return m_probe.Start(); }
    bool ProbeRunning() override { return m_probe.Running(); }
    int32_t ProbeState() override { return m_probe.Running() ? 1 : 0; }
    int32_t StopProbe() override { return m_probe.Stop() ? 1 : 0; }

    audio::ToneBuilder &Builder() { return m_player.Builder(); }

private:
    static int EndThunk(int32_t kind, void *owner);
    static void RestartRecordGain(void *owner);
    static bool DialToneHeard(void *owner);
    void SetEnd(int32_t endKind);

    audio::DialTargets m_targets;
    audio::RecordAgc &m_recordGain;
    audio::DialStringPlayer m_player;
    audio::ProbeTone m_probe;
};

} // namespace voxtrel
