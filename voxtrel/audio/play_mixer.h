#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "voxtrel/api/voxtrel.h"
#include "voxtrel/audio/mixer_stream.h"
#include "voxtrel/platform/event.h"
#include "voxtrel/support/node_list.h"

namespace voxtrel::device {
class DeviceLayer;
}

namespace voxtrel::audio {

// Everything the library plays: sums the A-law streams of every producer,
// applies stream, group and output gains and hands the device layer one
// block of A-law at 8000 Hz at a time.
// The mixer lock is re-entrant: the stream callbacks run inside FillBlock
// on the play thread and may write to or remove their own stream.
class PlayMixer {
public:
    static constexpr uint8_t kSilence = 0x55;
    static constexpr int32_t kMaximumOutputPercent = 500;
    static constexpr int32_t kRefillMinimum = 8;

    // The block just played, for the echo canceller's reference.
    using ReferenceHook = std::function<void(const uint8_t *block, int32_t length)>;
    // True while the play path must stay up without streams: the PC holds
    // the line or the telephone is off-hook.
    using LineBusy = std::function<bool()>;

    PlayMixer();
    ~PlayMixer();
    PlayMixer(const PlayMixer &) = delete;
    PlayMixer &operator=(const PlayMixer &) = delete;

    // Makes FillBlock the device layer's play source.
    void StartMixer(device::DeviceLayer *layer, LineBusy lineBusy);
    void SetReferenceHook(ReferenceHook hook);
    void StopMixer() { ClearStreams(); }
    void ClearStreams();

    // Stream ids, or -1 (no memory, a capacity below 1, no data).
    int32_t AddStream(int32_t capacity, int32_t user, PlayStateCallback callback);
    int32_t StartBufferStream(const uint8_t *data, int32_t length, int32_t user,
                              PlayStateCallback callback, int32_t oneShot, int32_t bufferMark);
    int32_t RemoveStream(int32_t id);
    // Bytes stored, 0 for length 0, -1 no such stream, bad data or no
    // memory, -2 no room for the whole write.
    int32_t WriteStream(const uint8_t *data, int32_t length, int32_t id);
    // 1, 0 no such stream, -1 a format the stream cannot keep.
    int32_t SetStreamFormat(const WAVEFORMATEX *format, int32_t id);
    int32_t StreamRoom(int32_t id);
    int32_t SetStreamVolume(float gain, int32_t id);
    int32_t SetStreamGroup(int32_t id, int32_t group);
    int32_t GetStreamGroup(int32_t id);
    int32_t SetGroupVolume(int32_t percent, int32_t group);
    void SetOutputVolume(int32_t percent);
    int32_t GetOutputVolume() const;
    int32_t SetSoloStream(int32_t id);
    int32_t SetStreamCallback(int32_t id, int32_t user, PlayStateCallback callback);
    // out[0] samples and out[1] bytes of the stream's own format played.
    int32_t GetStreamPosition(int32_t *out, int32_t id);

    // The play thread's entry: fills the block, sets length to the bytes
    // made (0 when no stream had data; the block is then all silence).
    void FillBlock(uint8_t *block, int32_t &length);

    // Holds the mixer still: no block is mixed and no stream callback runs
    // meanwhile. A producer whose callbacks share its state takes this first.
    std::unique_lock<std::recursive_mutex> Hold() { return std::unique_lock(m_lock); }

    platform::Event &DataEvent() { return m_dataEvent; }
    int32_t StreamCount();
    // Tests start the ids near their wrap.
    void SetLastStreamId(int32_t id);

private:
    static void DeviceFill(uint8_t *buffer, int32_t &length, void *user);

    MixerStream *Find(int32_t id);
    NodeList::Node *FindNode(int32_t id);
    int32_t NextId();
    void PlayDataWaiting();
    void ReportIdle(bool idle);
    void DryCall(MixerStream &stream);
    void RefillCall(MixerStream &stream);
    // Runs the callback; false when it removed its own stream.
    bool Call(MixerStream &stream, int32_t &result);

    NodeList::Node *m_cursor = nullptr;
    // Set when the stream under the cursor was removed: the cursor then
    // already points at the next stream.
    bool m_cursorMoved = false;
    NodeList m_streams;
    int32_t m_nextId = 0;
    platform::Event m_dataEvent{true};
    std::atomic<device::DeviceLayer *> m_layer{nullptr};
    LineBusy m_lineBusy;
    ReferenceHook m_reference;
    std::atomic<float> m_outputGain{1.0f};
    std::vector<std::pair<uint16_t, float>> m_groups;
    int32_t m_solo = 0;
    std::recursive_mutex m_lock;
};

} // namespace voxtrel::audio
