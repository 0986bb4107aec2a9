#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "voxtrel/audio/sound_card_feed.h"
#include "voxtrel/audio/sound_card_objects.h"

namespace voxtrel::audio {

// Carries what programs play on the virtual sound card into the line: each poll mixes the
// play streams' waiting samples into one block for the bridge's mixer stream.
class SoundCardPlayBridge {
public:
    static constexpr int32_t kMixerStreamBytes = 512;
    static constexpr int32_t kMinimumRoom = 256;
    // Empty polls of one stream that hold back the output of all.
    static constexpr int32_t kHeldPolls = 3;
    static constexpr int16_t kEmptyPollLimit = 127;

    explicit SoundCardPlayBridge(SoundCardMixer &mixer);
    ~SoundCardPlayBridge();
    SoundCardPlayBridge(const SoundCardPlayBridge &) = delete;
    SoundCardPlayBridge &operator=(const SoundCardPlayBridge &) = delete;

    int Start();
    void Stop();
    // Once per recorded block.
    void Poll();
    void SetVolume(int32_t percent);

    // The last poll's mix, for the sound recorder.
    const int16_t *MixBuffer() const { return m_mix; }
    int32_t MixCount() const { return m_mixCount; }
    bool Running() const { return m_running; }
    size_t StreamCount();

private:
    struct PlayStream {
        SharedSection section;
        uint32_t id = 0;
        NamedSignal event;
        int16_t emptyPolls = 0;
        int32_t count = 0; // this poll's count
    };

    void Mix();
    void AddStream(uint32_t id);
    void CloseStream(uint32_t id);
    void HandleRequests();

    ControlSection m_control;
    SoundCardMixer &m_mixer;
    std::vector<std::unique_ptr<PlayStream>> m_streams;
    std::mutex m_streamsLock;
    int16_t m_volume = 100;
    std::atomic<float> m_gain{1.0f};
    int16_t m_mix[kPlayDataSamples] = {};
    int32_t m_mixCount = 0;
    int32_t m_mixerStream = -1;
    std::atomic<bool> m_running{false};
};

} // namespace voxtrel::audio
