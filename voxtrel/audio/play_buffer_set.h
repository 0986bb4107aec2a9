#pragma once

#include <atomic>
#include <cstdint>

namespace voxtrel::audio {

class PlayMixer;

// The caller's own streaming play buffers: streams it adds empty and fills
// by writes, all at one gain.
class PlayBufferSet {
public:
    static constexpr int32_t kDefaultCapacity = 1500;
    static constexpr int32_t kMaximumPercent = 200;

    explicit PlayBufferSet(PlayMixer &mixer) : m_mixer(mixer) {}

    // Stream ids, or -1.
    int32_t InitPlay();
    // A stream that holds `size` bytes; -1 for a size below 1 or too large.
    int32_t InitPlayOfSize(int32_t size);
    // The gain of the last stream made and of every later one.
    void SetVolume(int32_t percent);
    int32_t Volume() const;

private:
    int32_t Add(int32_t capacity, bool withCallback);

    PlayMixer &m_mixer;
    std::atomic<int32_t> m_lastId{-1};
    std::atomic<float> m_gain{1.0f};
};

} // namespace voxtrel::audio
