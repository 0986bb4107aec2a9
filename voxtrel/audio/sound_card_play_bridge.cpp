/*
 * Each Poll clears the last mix, mixes the blocks waiting in every play stream, then takes the
 * driver's open and close requests. A stream added during a poll is therefore first mixed on the
 * next one. m_streamsLock guards the stream list for Mix, StreamCount, Stop and the request
 * handlers. The mix goes to a single mixer stream that exists only while at least one play stream
 * is open, and it stays in m_mix for the sound recorder.
 */
#include "voxtrel/audio/sound_card_play_bridge.h"

#include <algorithm>
#include <cstring>

#include "voxtrel/codecs/g711.h"

namespace voxtrel::audio {

namespace {

int16_t Clip(float value)
{
    // The cast truncates toward zero after the clamp, so every float maps into the int16 range.
    return static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

} // namespace

SoundCardPlayBridge::SoundCardPlayBridge(SoundCardMixer &mixer) : m_mixer(mixer)
{
    m_control.SetName(kPlayControlName);
}

SoundCardPlayBridge::~SoundCardPlayBridge()
{
    Stop();
    m_control.Close();
}

int SoundCardPlayBridge::Start()
{
    // Reset needs an open section, so without one only m_running changes; Poll tries to open it
    // again on every call.
    if (m_control.Open())
        m_control.Reset(1);
    m_running = true;
    return 1;
}

void SoundCardPlayBridge::Stop()
{
    m_running = false;
    m_control.Reset(0);
    std::lock_guard<std::mutex> lock(m_streamsLock);
    m_streams.clear();
    // The mixer stream is given back, so the next AddStream creates a fresh one.
    if (m_mixerStream >= 0)
        m_mixer.RemoveStream(m_mixerStream);
    m_mixerStream = -1;
    m_mixCount = 0;
}

void SoundCardPlayBridge::SetVolume(int32_t percent)
{
    m_volume = static_cast<int16_t>(percent);
    // For example, 50 gives a gain of 0.5; m_volume keeps the percent so AddStream can restore the
    // gain.
    m_gain = static_cast<float>(percent) * 0.01f;
}

size_t SoundCardPlayBridge::StreamCount()
{
    std::lock_guard<std::mutex> lock(m_streamsLock);
    return m_streams.size();
}

void SoundCardPlayBridge::Poll()
{
    if (!m_running)
        return;
    // The mix is cleared before any early return, so MixBuffer shows silence, with MixCount 0, for
    // a poll that mixed nothing.
    std::memset(m_mix, 0, sizeof(m_mix));
    m_mixCount = 0;
    if (!m_control.Open())
        return;
    Mix();
    HandleRequests();
}

void SoundCardPlayBridge::HandleRequests()
{
    for (int32_t slot = 0; slot < kControlSlots; ++slot) {
        if (const uint32_t id = m_control.TakeSlot(false, slot); id != 0)
            AddStream(id);
        if (const uint32_t id = m_control.TakeSlot(true, slot); id != 0)
            CloseStream(id);
    }
}

void SoundCardPlayBridge::Mix()
{
    std::lock_guard<std::mutex> lock(m_streamsLock);
    if (!m_running || m_mixerStream < 0 || m_streams.empty())
        return;
    // The room is rounded down to even bytes: 257 becomes 256 and passes, while 255 becomes 254
    // and the whole poll is skipped.
    if ((m_mixer.StreamRoom(m_mixerStream) & ~1) < kMinimumRoom)
        return;
    const float gain = m_gain.load();
    int32_t sums[kPlayDataSamples] = {};
    for (auto &stream : m_streams) {
        stream->count = LoadCount(stream->section);
        if (stream->count == 0) {
            // The counter is capped at kEmptyPollLimit so it cannot overflow an int16.
            stream->emptyPolls = std::min<int16_t>(stream->emptyPolls + 1, kEmptyPollLimit);
            if (stream->emptyPolls <= kHeldPolls) {
                // A stream that may still deliver holds every stream back.
                m_mixCount = 0;
                // The first three empty polls of any stream hold the output back. Streams already
                // read keep their counts, are not signalled and are mixed on a later poll.
                return;
            }
            // From the fourth empty poll on, the stream is passed over and no longer delays the
            // others.
            continue;
        }
        // A count outside 1..128 is skipped here but still reset to 0 below, since it is nonzero.
        if (stream->count < 0 || stream->count > kPlayDataSamples)
            continue;
        stream->emptyPolls = 0;
        int16_t samples[kPlayDataSamples];
        std::memcpy(samples, static_cast<uint8_t *>(stream->section.View()) + 4,
                    static_cast<size_t>(stream->count) * sizeof(int16_t));
        for (int32_t i = 0; i < stream->count; ++i)
            sums[i] = Clip(static_cast<float>(samples[i]) * gain + static_cast<float>(sums[i]));
        m_mixCount = std::max(m_mixCount, stream->count);
    }
    for (auto &stream : m_streams) {
        // Clearing the count hands each section back to the driver, which may then write the next
        // block.
        if (stream->count != 0)
            StoreCount(stream->section, 0);
        // Every stream is signalled, the skipped ones too, so each writer can go on.
        stream->event.Signal();
    }
    for (int32_t i = 0; i < m_mixCount; ++i)
        m_mix[i] = static_cast<int16_t>(sums[i]);
    if (m_mixCount > 0) {
        uint8_t alaw[kPlayDataSamples];
        LinearBufferToAlaw(m_mix, m_mixCount, alaw);
        // A rejected write sets MixCount to 0, so the recorder gets nothing from this poll.
        if (m_mixer.WriteStream(alaw, m_mixCount, m_mixerStream) <= 0)
            m_mixCount = 0;
    }
}

void SoundCardPlayBridge::AddStream(uint32_t id)
{
    std::lock_guard<std::mutex> lock(m_streamsLock);
    const bool present = std::any_of(m_streams.begin(), m_streams.end(),
                                     [id](const auto &stream) { return stream->id == id; });
    if (present || m_streams.size() >= kMaximumStreams)
        return;
    auto stream = std::make_unique<PlayStream>();
    stream->id = id;
    const std::string dataName = StreamObjectName(kPlayDataPrefix, id);
    if (!stream->section.OpenSection(dataName.c_str(), kPlayDataBytes,
                                     SharedSection::kCreateOrOpen) ||
        !stream->event.Open(StreamObjectName(kPlayEventPrefix, id)))
        return;
    if (m_mixerStream < 0) {
        // The first play stream creates the mixer stream. If that fails, the new stream is
        // dropped, and its section and event go with it.
        m_mixerStream = m_mixer.AddStream(kMixerStreamBytes);
        if (m_mixerStream < 0)
            return;
        // The gain is set again from the stored volume when a mixer stream is created.
        m_gain = static_cast<float>(m_volume) * 0.01f;
    }
    m_streams.push_back(std::move(stream));
}

void SoundCardPlayBridge::CloseStream(uint32_t id)
{
    std::lock_guard<std::mutex> lock(m_streamsLock);
    std::erase_if(m_streams, [id](const auto &stream) { return stream->id == id; });
    // The last stream closing also removes the mixer stream.
    if (m_streams.empty() && m_mixerStream >= 0) {
        m_mixer.RemoveStream(m_mixerStream);
        m_mixerStream = -1;
    }
}

} // namespace voxtrel::audio
