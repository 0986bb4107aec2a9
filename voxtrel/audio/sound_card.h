#pragma once

#include <cstdint>

#include "voxtrel/audio/sound_card_play_bridge.h"
#include "voxtrel/audio/sound_card_record_bridge.h"
#include "voxtrel/audio/sound_recorder.h"

namespace voxtrel::audio {

// The virtual sound card's two bridges and its recorder, fed from the record path.
class SoundCard {
public:
    explicit SoundCard(PlayMixer &mixer) : m_play(mixer) {}

    void Start();
    void Stop();
    // The record bridge takes the recorded block.
    void FeedRecord(const int16_t *samples, int32_t count);
    // The play bridge polls, and the recorder takes its mix and the recorded block.
    void FeedRecorder(const int16_t *samples, int32_t count);

    SoundCardPlayBridge &Play() { return m_play; }
    SoundCardRecordBridge &Record() { return m_record; }
    SoundRecorder &Recorder() { return m_recorder; }

private:
    SoundCardPlayBridge m_play;
    SoundCardRecordBridge m_record;
    SoundRecorder m_recorder;
};

} // namespace voxtrel::audio
