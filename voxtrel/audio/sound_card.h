#pragma once

#include <cstdint>

#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/audio/sound_card_feed.h"
#include "voxtrel/audio/sound_card_play_bridge.h"
#include "voxtrel/audio/sound_card_record_bridge.h"
#include "voxtrel/audio/sound_recorder.h"

namespace voxtrel::audio {

// The play mixer as the play bridge's output.
class PlayMixerPort final : public SoundCardMixer {
public:
    explicit PlayMixerPort(PlayMixer &mixer) : m_mixer(mixer) {}
    int32_t AddStream(int32_t capacity) override;
    void RemoveStream(int32_t id) override;
    int32_t StreamRoom(int32_t id) override;
    int32_t WriteStream(const uint8_t *alaw, int32_t length, int32_t id) override;

private:
    PlayMixer &m_mixer;
};

// The virtual sound card's two bridges and its recorder, fed from the record path.
class SoundCard final : public SoundCardFeed {
public:
    explicit SoundCard(PlayMixer &mixer) : m_port(mixer), m_play(m_port) {}

    void Start();
    void Stop();
    // The record bridge takes the recorded block.
    void FeedRecord(const int16_t *samples, int32_t count) override;
    // The play bridge polls, and the recorder takes its mix and the recorded block.
    void FeedRecorder(const int16_t *samples, int32_t count) override;

    SoundCardPlayBridge &Play() { return m_play; }
    SoundCardRecordBridge &Record() { return m_record; }
    SoundRecorder &Recorder() { return m_recorder; }

private:
    PlayMixerPort m_port;
    SoundCardPlayBridge m_play;
    SoundCardRecordBridge m_record;
    SoundRecorder m_recorder;
};

} // namespace voxtrel::audio
