/*
 * Keeps a list of streams, each with its own byte ring, which producers fill by writing data or by
 * answering callbacks, and mixes them into the device layer's play blocks. DeviceFill, called on
 * the play thread, runs FillBlock. FillBlock drains up to one block from each stream and sums them
 * with their gains. It then asks the stream's callback for more: with state 1 when the ring has
 * just run dry, else with state 0. Callbacks run under the same re-entrant lock and may remove
 * streams, so the walk goes through m_cursor and m_cursorMoved, which RemoveStream keeps up to
 * date.
 */
#include "voxtrel/audio/play_mixer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "voxtrel/audio/mix_accumulator.h"
#include "voxtrel/device/device_layer.h"

namespace voxtrel::audio {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

MixerStream *StreamOf(const NodeList::Node *node)
{
    return static_cast<MixerStream *>(node->item);
}

std::unique_ptr<uint8_t[]> Bytes(int64_t count)
{
    // Refuses sizes of zero, below zero or above INT32_MAX, and allocates without throwing, so
    // every caller checks for a null result.
    if (count <= 0 || count > INT32_MAX)
        return nullptr;
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(count)]);
}

} // namespace

PlayMixer::PlayMixer() = default;

PlayMixer::~PlayMixer()
{
    ClearStreams();
}

void PlayMixer::StartMixer(device::DeviceLayer *layer, LineBusy lineBusy)
{
    {
        Lock lock(m_lock);
        m_lineBusy = std::move(lineBusy);
    }
    m_layer.store(layer);
    if (layer != nullptr)
        layer->RegisterPlaySource(&PlayMixer::DeviceFill, nullptr, this);
}

void PlayMixer::SetReferenceHook(ReferenceHook hook)
{
    Lock lock(m_lock);
    m_reference = std::move(hook);
}

void PlayMixer::ClearStreams()
{
    Lock lock(m_lock);
    while (NodeList::Node *node = m_streams.First()) {
        MixerStream *stream = StreamOf(node);
        stream->format.Clear();
        // Clearing the cursor and flagging it moved ends a FillBlock walk that reaches this from a
        // callback, instead of stepping on from a deleted node.
        if (node == m_cursor) {
            m_cursor = nullptr;
            m_cursorMoved = true;
        }
        m_streams.Remove(node);
        delete stream;
    }
}

void PlayMixer::SetLastStreamId(int32_t id)
{
    Lock lock(m_lock);
    m_nextId = id;
}

int32_t PlayMixer::NextId()
{
    // Ids run from 1 to INT32_MAX and wrap to 1, never 0 or below, so 0 is free to mean no solo
    // stream. After SetLastStreamId(INT32_MAX - 1) the next two ids are INT32_MAX and 1, and a
    // last id of -5 gives 1.
    m_nextId = m_nextId == INT32_MAX ? 1 : std::max(m_nextId + 1, 1);
    return m_nextId;
}

int32_t PlayMixer::StreamCount()
{
    Lock lock(m_lock);
    return m_streams.Count();
}

NodeList::Node *PlayMixer::FindNode(int32_t id)
{
    for (NodeList::Node *node = m_streams.First(); node != nullptr; node = m_streams.Next(node)) {
        if (StreamOf(node)->id == id)
            return node;
    }
    return nullptr;
}

MixerStream *PlayMixer::Find(int32_t id)
{
    NodeList::Node *node = FindNode(id);
    return node != nullptr ? StreamOf(node) : nullptr;
}

void PlayMixer::PlayDataWaiting()
{
    m_dataEvent.Set();
    if (device::DeviceLayer *layer = m_layer.load())
        layer->KickPlayer();
}

void PlayMixer::ReportIdle(bool idle)
{
    if (device::DeviceLayer *layer = m_layer.load())
        layer->SetPlayIdle(idle);
}

int32_t PlayMixer::AddStream(int32_t capacity, int32_t user, PlayStateCallback callback)
{
    Lock lock(m_lock);
    int32_t id = NextId();
    if (capacity < 1)
        return -1;
    std::unique_ptr<MixerStream> stream(new (std::nothrow) MixerStream);
    if (stream == nullptr)
        return -1;
    stream->request.user = user;
    stream->callback = callback;
    stream->capacity = capacity;
    stream->id = id;
    stream->storage = Bytes(capacity);
    // Until Append succeeds the stream belongs to the unique_ptr, so each early return frees it
    // together with its storage.
    if (stream->storage == nullptr ||
        !stream->fifo.Attach(stream->storage.get(), static_cast<uint32_t>(capacity), 0))
        return -1;
    if (m_streams.Append(stream.get()) == 0)
        return -1;
    stream.release();
    ReportIdle(false);
    return id;
}

int32_t PlayMixer::StartBufferStream(const uint8_t *data, int32_t length, int32_t user,
                                     PlayStateCallback callback, int32_t oneShot,
                                     int32_t bufferMark)
{
    // INT32_MAX is refused because the ring needs length + 1 bytes, which would overflow.
    if (data == nullptr || length <= 0 || length == INT32_MAX)
        return -1;
    Lock lock(m_lock);
    // One byte more than the data: the ring holds one less than its size.
    int32_t id = AddStream(length + 1, user, callback);
    if (id < 0)
        return -1;
    // Found under the same lock AddStream just used, so the stream cannot have gone, and its ring
    // of length + 1 bytes takes all the data at once.
    MixerStream *stream = Find(id);
    stream->oneShot = oneShot != 0 ? 1 : 0;
    stream->bufferMark = bufferMark != 0 ? 1 : 0;
    auto stored = static_cast<uint32_t>(length);
    stream->fifo.Write(data, stored);
    stream->bytesWritten += stored;
    PlayDataWaiting();
    return id;
}

int32_t PlayMixer::RemoveStream(int32_t id)
{
    Lock lock(m_lock);
    NodeList::Node *node = FindNode(id);
    int32_t removed = 0;
    if (node != nullptr) {
        MixerStream *stream = StreamOf(node);
        stream->format.Clear();
        // The cursor steps to the next node before removal; FillBlock then sees m_cursorMoved and
        // does not advance a second time.
        if (node == m_cursor) {
            m_cursor = node->next;
            m_cursorMoved = true;
        }
        m_streams.Remove(node);
        delete stream;
        removed = 1;
    }
    // Idle is reported even when the id was unknown, as long as no stream is left and the line is
    // not busy.
    if (m_streams.Count() == 0 && !(m_lineBusy && m_lineBusy()))
        ReportIdle(true);
    return removed;
}

int32_t PlayMixer::WriteStream(const uint8_t *data, int32_t length, int32_t id)
{
    if (length == 0)
        return 0;
    if (data == nullptr || length < 0)
        return -1;
    Lock lock(m_lock);
    MixerStream *stream = Find(id);
    if (stream == nullptr)
        return -1;
    // A converter keeps what it was given: the FIFO must have room for all it can make
    // before it converts, so that a refused write can be written again unchanged.
    const AcmConverter *converter = stream->format.Has() ? stream->format.Converter() : nullptr;
    if (converter != nullptr && converter->CanConvert()
        && uint64_t{stream->fifo.Free()} < converter->OutputBound(length) + 2) {
        m_dataEvent.Set();
        return -2;
    }
    // The data, then room for what a conversion makes of it.
    std::unique_ptr<uint8_t[]> scratch = Bytes(int64_t{3} * length);
    if (scratch == nullptr)
        return -1;
    // The conversion reads this copy and writes into the two lengths of scratch after it; without
    // a format the copy itself is what gets stored.
    std::memcpy(scratch.get(), data, static_cast<size_t>(length));
    const uint8_t *alaw = scratch.get();
    int32_t count = length;
    if (stream->format.Has()) {
        uint8_t *converted = scratch.get() + length;
        count = ConvertToALaw(scratch.get(), length, converted, 2 * length,
                              stream->format.Header(), stream->format.Converter());
        alaw = converted;
    }
    // The ring must have two bytes more than the result free: 100 converted bytes need 102 free,
    // else -2 is returned and nothing is stored.
    if (int64_t{stream->fifo.Free()} < int64_t{count} + 2) {
        m_dataEvent.Set();
        return -2;
    }
    auto stored = static_cast<uint32_t>(count);
    stream->fifo.Write(alaw, stored);
    stream->bytesWritten += stored;
    PlayDataWaiting();
    return count;
}

int32_t PlayMixer::SetStreamFormat(const WAVEFORMATEX *format, int32_t id)
{
    Lock lock(m_lock);
    MixerStream *stream = Find(id);
    if (stream == nullptr)
        return 0;
    return stream->format.Assign(format) ? 1 : -1;
}

int32_t PlayMixer::StreamRoom(int32_t id)
{
    Lock lock(m_lock);
    MixerStream *stream = Find(id);
    if (stream == nullptr)
        return 0;
    // One byte is held back from the free count and the result floors at 0: 257 free reports 256.
    return std::max(static_cast<int32_t>(stream->fifo.Free()) - 1, 0);
}

int32_t PlayMixer::SetStreamVolume(float gain, int32_t id)
{
    if (!(gain >= 0.0f))
        return 0;
    Lock lock(m_lock);
    MixerStream *stream = Find(id);
    if (stream == nullptr)
        return 0;
    stream->gain = gain;
    return 1;
}

int32_t PlayMixer::SetStreamGroup(int32_t id, int32_t group)
{
    Lock lock(m_lock);
    MixerStream *stream = Find(id);
    if (stream == nullptr)
        return 0;
    // The group is truncated to 16 bits. A group with a stored volume gives its gain to the stream
    // at once; otherwise the stream keeps its own gain.
    stream->group = static_cast<uint16_t>(group);
    for (const auto &[groupId, gain] : m_groups) {
        if (groupId == stream->group)
            stream->gain = gain;
    }
    return 1;
}

int32_t PlayMixer::GetStreamGroup(int32_t id)
{
    Lock lock(m_lock);
    MixerStream *stream = Find(id);
    return stream != nullptr ? stream->group : 0;
}

int32_t PlayMixer::SetGroupVolume(int32_t percent, int32_t group)
{
    auto groupId = static_cast<uint16_t>(group);
    // Group 0 is refused after truncation, so 65536 is refused too. The percent is not clamped: 50
    // gives a gain of 0.5, and 300 gives 3.0.
    if (groupId == 0)
        return 0;
    float gain = static_cast<float>(percent) * 0.01f;
    Lock lock(m_lock);
    auto entry = std::find_if(m_groups.begin(), m_groups.end(),
                              [&](const auto &known) { return known.first == groupId; });
    if (entry != m_groups.end())
        entry->second = gain;
    else
        m_groups.emplace_back(groupId, gain);
    for (NodeList::Node *node = m_streams.First(); node != nullptr; node = m_streams.Next(node)) {
        if (StreamOf(node)->group == groupId)
            StreamOf(node)->gain = gain;
    }
    return 1;
}

void PlayMixer::SetOutputVolume(int32_t percent)
{
    // Clamped to 0 to 500, so the output gain runs from 0.0 to 5.0. The atomic lets FillBlock read
    // it without the lock.
    percent = std::clamp(percent, 0, kMaximumOutputPercent);
    m_outputGain.store(static_cast<float>(percent) * 0.01f);
}

int32_t PlayMixer::GetOutputVolume() const
{
    return static_cast<int32_t>(m_outputGain.load()) * 100;
}

int32_t PlayMixer::SetSoloStream(int32_t id)
{
    Lock lock(m_lock);
    // Any id other than 0 lets only that stream be heard; the others are still drained and counted
    // in FillBlock.
    m_solo = id;
    return 1;
}

int32_t PlayMixer::SetStreamCallback(int32_t id, int32_t user, PlayStateCallback callback)
{
    Lock lock(m_lock);
    MixerStream *stream = Find(id);
    if (stream == nullptr)
        return 0;
    stream->request.user = user;
    stream->callback = callback;
    return 1;
}

int32_t PlayMixer::GetStreamPosition(int32_t *out, int32_t id)
{
    if (out == nullptr)
        return 0;
    Lock lock(m_lock);
    MixerStream *stream = Find(id);
    if (stream == nullptr || !stream->format.Has())
        return 0;
    WAVEFORMATEX format = stream->format.Header();
    // bytesMixed counts 8000 Hz A-law samples, scaled here to the stream's own rate. Mono at 32000
    // bytes a second after 16000 mixed gives 64000 bytes, and at 16 bits 32000 samples. Both are
    // capped at INT32_MAX.
    uint64_t bytes = uint64_t{format.nChannels} * static_cast<uint64_t>(stream->bytesMixed) *
                     format.nAvgBytesPerSec / 8000;
    uint64_t samples = format.wBitsPerSample != 0 ? bytes * 8 / format.wBitsPerSample : 0;
    out[1] = static_cast<int32_t>(std::min<uint64_t>(bytes, INT32_MAX));
    out[0] = static_cast<int32_t>(std::min<uint64_t>(samples, INT32_MAX));
    return 1;
}

// Holds only because FillBlock clears m_cursorMoved before each stream: when this returns false
// the stream has been deleted and must not be touched.
bool PlayMixer::Call(MixerStream &stream, int32_t &result)
{
    result = stream.callback(&stream.request);
    // Only the removal of the stream under the cursor moves the cursor.
    return !m_cursorMoved;
}

void PlayMixer::DryCall(MixerStream &stream)
{
    if (stream.callback == nullptr)
        return;
    int32_t result = 0;
    if (stream.oneShot != 0) {
        // A one-shot stream's callback gets state 1, its own storage and size 0. The stream is
        // then removed, unless the callback already removed it.
        stream.request.state = 1;
        stream.request.buffer = reinterpret_cast<char *>(stream.storage.get());
        stream.request.size = 0;
        int32_t id = stream.id;
        if (Call(stream, result))
            RemoveStream(id);
        return;
    }
    std::unique_ptr<uint8_t[]> buffer = Bytes(stream.capacity);
    stream.request.state = 1;
    stream.request.buffer = reinterpret_cast<char *>(buffer.get());
    // With no buffer the callback is still told the ring ran dry, but it is offered size 0.
    stream.request.size = buffer != nullptr ? stream.capacity : 0;
    int32_t size = stream.request.size;
    if (!Call(stream, result))
        return;
    stream.request.buffer = nullptr;
    if (result > 0 && buffer != nullptr) {
        // A callback cannot hand more than the buffer it was given.
        auto stored = static_cast<uint32_t>(std::min(result, size));
        stream.fifo.Write(buffer.get(), stored);
        stream.bytesWritten += stored;
        m_dataEvent.Set();
    }
}

void PlayMixer::RefillCall(MixerStream &stream)
{
    if (stream.oneShot != 0 || stream.callback == nullptr)
        return;
    // Only rings with at least kRefillMinimum (8) bytes free are refilled, and the callback is
    // offered one byte less: 200 free offers 199.
    auto room = static_cast<int32_t>(stream.fifo.Free());
    if (room < kRefillMinimum)
        return;
    std::unique_ptr<uint8_t[]> buffer = Bytes(room - 1);
    if (buffer == nullptr)
        return;
    stream.request.state = 0;
    stream.request.buffer = reinterpret_cast<char *>(buffer.get());
    stream.request.size = room - 1;
    int32_t result = 0;
    if (!Call(stream, result))
        return;
    stream.request.buffer = nullptr;
    if (result > 0) {
        auto stored = static_cast<uint32_t>(std::min(result, room - 1));
        stream.fifo.Write(buffer.get(), stored);
        stream.bytesWritten += stored;
    }
}

void PlayMixer::FillBlock(uint8_t *block, int32_t &length)
{
    if (block == nullptr || length <= 0) {
        length = 0;
        return;
    }
    // The block is silence first, so a failure below still leaves silence in it, with length 0.
    std::memset(block, kSilence, static_cast<size_t>(length));
    std::unique_ptr<uint8_t[]> scratch = Bytes(length);
    MixAccumulator sums;
    if (scratch == nullptr || !sums.Start(block, length)) {
        length = 0;
        return;
    }
    bool buffersOnly = true;
    {
        Lock lock(m_lock);
        m_cursor = m_streams.First();
        while (m_cursor != nullptr) {
            m_cursorMoved = false;
            MixerStream &stream = *StreamOf(m_cursor);
            if (stream.fifo.Used() > 0) {
                auto k = static_cast<uint32_t>(length);
                // Read takes up to a whole block and sets k to what it took; a stream with less
                // data contributes only that much.
                stream.fifo.Read(scratch.get(), k);
                auto taken = static_cast<int32_t>(k);
                if (m_solo == 0 || m_solo == stream.id)
                    sums.Add(scratch.get(), taken, stream.gain);
                stream.bytesMixed += taken;
                // Output gain applies only when every stream that gave data in this block carries
                // bufferMark; a single other stream sets the final gain to 1.0.
                if (stream.bufferMark == 0)
                    buffersOnly = false;
                // The first time a ring empties, the dry call runs instead of a refill;
                // dryNotified keeps it from running again while the flag stays set.
                if (stream.fifo.Used() == 0 && stream.dryNotified == 0) {
                    stream.dryNotified = 1;
                    DryCall(stream);
                } else {
                    RefillCall(stream);
                }
            }
            // When the callback removed the stream under the cursor, RemoveStream already stepped
            // the cursor, so it is not advanced again.
            if (!m_cursorMoved)
                m_cursor = m_streams.Next(m_cursor);
        }
        m_cursorMoved = false;
    }
    length = sums.Finish(buffersOnly ? m_outputGain.load() : 1.0f);
}

void PlayMixer::DeviceFill(uint8_t *buffer, int32_t &length, void *user)
{
    auto *mixer = static_cast<PlayMixer *>(user);
    mixer->FillBlock(buffer, length);
    // The lock is taken again after FillBlock released it, so the hook cannot be replaced while it
    // runs; it sees whatever length FillBlock set, 0 included.
    Lock lock(mixer->m_lock);
    if (mixer->m_reference)
        mixer->m_reference(buffer, length);
}

} // namespace voxtrel::audio
