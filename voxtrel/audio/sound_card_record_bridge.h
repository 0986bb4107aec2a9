/*
 * Sizes the buffering between recorded blocks and the record streams. The 2048-byte ring holds
 * what waits between Feed calls. One delivery moves at most 1024 bytes, which is the 512 samples
 * that fit behind the 4-byte count of a 1028-byte record data section.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "voxtrel/audio/sound_card_objects.h"
#include "voxtrel/support/ring_buffer.h"

namespace voxtrel::audio {

// Hands the recorded line audio to the programs that record from the virtual sound card.
class SoundCardRecordBridge {
public:
    static constexpr uint32_t kRingBytes = 2048;
    // Deliver copies a chunk into a local array of kRecordDataSamples samples, so this limit must
    // not exceed 512 × 2 bytes.
    static constexpr uint32_t kLargestDelivery = 1024;

    SoundCardRecordBridge();
    ~SoundCardRecordBridge();
    SoundCardRecordBridge(const SoundCardRecordBridge &) = delete;
    SoundCardRecordBridge &operator=(const SoundCardRecordBridge &) = delete;

    void Start(bool on);
    // Once per recorded block.
    void Feed(const int16_t *samples, int32_t count);
    void SetVolume(int32_t percent);
    float Gain() const { return m_gain.load(); }
    bool Running() const { return m_running; }
    size_t StreamCount();

private:
    struct RecordStream {
        SharedSection section;
        uint32_t id = 0;
        NamedSignal event;
    };

    void Deliver();
    void HandleRequests();
    void AddStream(uint32_t id);
    void CloseStream(uint32_t id);

    ControlSection m_control;
    std::atomic<bool> m_running{false};
    std::vector<std::unique_ptr<RecordStream>> m_streams;
    std::mutex m_streamsLock;
    uint8_t m_ringStorage[kRingBytes] = {};
    RingBuffer m_ring;
    int16_t m_volume = 100;
    std::atomic<float> m_gain{1.0f};
    uint32_t m_largestDelivery = kLargestDelivery;
};

} // namespace voxtrel::audio
