/*
 * Creates caller-filled mixer streams and keeps one gain, which each new stream receives and which
 * SetVolume also applies to the newest stream.
 */
#include "voxtrel/audio/play_buffer_set.h"

#include <algorithm>
#include <climits>

#include "voxtrel/audio/play_mixer.h"

namespace voxtrel::audio {

namespace {

// The sized buffers' callback: the caller refills them by writes.
int NothingToAdd(PlayStateRequest * /*request*/)
{
    return 0;
}

} // namespace

int32_t PlayBufferSet::Add(int32_t capacity, bool withCallback)
{
    // Sized streams get a callback that adds nothing, and default ones get none. A failed id is
    // still stored, so that SetVolume skips it.
    int32_t id = m_mixer.AddStream(capacity, 0, withCallback ? &NothingToAdd : nullptr);
    m_lastId.store(id);
    if (id > 0)
        m_mixer.SetStreamVolume(m_gain.load(), id);
    return id;
}

int32_t PlayBufferSet::InitPlay()
{
    return Add(kDefaultCapacity, false);
}

int32_t PlayBufferSet::InitPlayOfSize(int32_t size)
{
    // Rejecting INT32_MAX keeps size + 1 from overflowing.
    if (size < 1 || size == INT32_MAX)
        return -1;
    return Add(size + 1, true);
}

void PlayBufferSet::SetVolume(int32_t percent)
{
    percent = std::clamp(percent, 0, kMaximumPercent);
    // 200 percent gives gain 1.0, and 100 gives 0.5.
    float gain = static_cast<float>(percent) * 0.005f;
    m_gain.store(gain);
    int32_t id = m_lastId.load();
    if (id > 0)
        m_mixer.SetStreamVolume(gain, id);
}

int32_t PlayBufferSet::Volume() const
{
    return static_cast<int32_t>(m_gain.load() * 100.0f);
}

} // namespace voxtrel::audio
