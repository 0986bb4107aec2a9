/*
 * Passes each recorded block into a ring buffer and hands ring data to the programs recording from
 * the virtual sound card. Requests to open and close record streams are handled after the
 * delivery, so a new stream gets data from the next block on. Blocks are buffered only while at
 * least one stream is open. m_streamsLock guards the stream list for Deliver, StreamCount and the
 * request handlers.
 */
#include "voxtrel/audio/sound_card_record_bridge.h"

#include <algorithm>
#include <cstring>

namespace voxtrel::audio {

SoundCardRecordBridge::SoundCardRecordBridge()
{
    m_control.SetName(kRecordControlName);
    // The ring uses the member array as its storage, so this buffer needs no allocation.
    m_ring.Attach(m_ringStorage, kRingBytes, 0);
}

SoundCardRecordBridge::~SoundCardRecordBridge()
{
    // Start(false) marks the control section inactive before the streams and the control section
    // are closed.
    Start(false);
    std::lock_guard<std::mutex> lock(m_streamsLock);
    m_streams.clear();
    m_control.Close();
}

void SoundCardRecordBridge::Start(bool on)
{
    m_running = on;
    if (!on) {
        m_control.Reset(0);
        return;
    }
    // Without the control section the bridge still counts as running; Feed returns until the
    // section opens.
    if (m_control.Open())
        m_control.Reset(1);
}

void SoundCardRecordBridge::SetVolume(int32_t percent)
{
    m_volume = static_cast<int16_t>(percent);
    m_gain = static_cast<float>(percent) * 0.01f;
}

size_t SoundCardRecordBridge::StreamCount()
{
    std::lock_guard<std::mutex> lock(m_streamsLock);
    return m_streams.size();
}

void SoundCardRecordBridge::Feed(const int16_t *samples, int32_t count)
{
    if (!m_running || samples == nullptr || count <= 0)
        return;
    if (!m_control.Open())
        return;
    // With no open stream the block is not buffered at all.
    if (StreamCount() > 0) {
        uint32_t bytes = static_cast<uint32_t>(count) * 2;
        // For example, 160 samples need 320 free bytes. The block is written whole or not at all.
        if (m_ring.Free() >= bytes) // else the block is dropped
            m_ring.Write(reinterpret_cast<const uint8_t *>(samples), bytes);
        Deliver();
    }
    HandleRequests();
}

void SoundCardRecordBridge::Deliver()
{
    // The chunk is capped at 1024 bytes and kept even. With 1500 bytes used it is 1024, with 3
    // bytes it is 2, and with 1 byte nothing is delivered.
    uint32_t chunk = std::min(m_ring.Used(), m_largestDelivery) & ~1u;
    if (chunk < 2)
        return;
    std::lock_guard<std::mutex> lock(m_streamsLock);
    bool taken = false;
    for (auto &stream : m_streams) {
        // Only the first stream whose count is 0, meaning it has taken its last block, gets this
        // chunk. Streams still holding data are passed over.
        if (!taken && LoadCount(stream->section) == 0) {
            int16_t samples[kRecordDataSamples];
            m_ring.Read(reinterpret_cast<uint8_t *>(samples), chunk);
            const int32_t count = static_cast<int32_t>(chunk / 2);
            const float gain = m_gain.load();
            // A gain of exactly 1.0 leaves the samples unchanged; any other gain scales each
            // sample and clamps it to 16 bits.
            if (gain != 1.0f) {
                for (int32_t i = 0; i < count; ++i)
                    samples[i] = static_cast<int16_t>(
                        std::clamp(static_cast<float>(samples[i]) * gain, -32768.0f, 32767.0f));
            }
            std::memcpy(static_cast<uint8_t *>(stream->section.View()) + 4, samples, chunk);
            // The count is stored after the samples, so a nonzero count means the data is
            // complete.
            StoreCount(stream->section, count);
            taken = true;
        }
        // Every stream is signalled, whether or not it received the chunk.
        stream->event.Signal();
    }
}

void SoundCardRecordBridge::HandleRequests()
{
    for (int32_t slot = 0; slot < kControlSlots; ++slot) {
        if (const uint32_t id = m_control.TakeSlot(false, slot); id != 0)
            AddStream(id);
        if (const uint32_t id = m_control.TakeSlot(true, slot); id != 0)
            CloseStream(id);
    }
}

void SoundCardRecordBridge::AddStream(uint32_t id)
{
    std::lock_guard<std::mutex> lock(m_streamsLock);
    const bool present = std::any_of(m_streams.begin(), m_streams.end(),
                                     [id](const auto &stream) { return stream->id == id; });
    if (present || m_streams.size() >= kMaximumStreams)
        return;
    auto stream = std::make_unique<RecordStream>();
    stream->id = id;
    const std::string dataName = StreamObjectName(kRecordDataPrefix, id);
    if (!stream->section.OpenSection(dataName.c_str(), kRecordDataBytes,
                                     SharedSection::kCreateOrOpen) ||
        !stream->event.Open(StreamObjectName(kRecordEventPrefix, id)))
        return;
    m_streams.push_back(std::move(stream));
}

void SoundCardRecordBridge::CloseStream(uint32_t id)
{
    std::lock_guard<std::mutex> lock(m_streamsLock);
    std::erase_if(m_streams, [id](const auto &stream) { return stream->id == id; });
}

} // namespace voxtrel::audio
