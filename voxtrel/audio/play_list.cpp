/*
 * Plays a comma-separated list of files through its own PlayFileSet, one stream at a time. Start
 * parses the names and opens the first. The set's end hook reaches End, which opens the next item
 * or tells the set the list is over. Every step holds the mixer, whose lock is re-entrant, so End
 * may take it again inside the play thread's callback.
 */
#include "voxtrel/audio/play_list.h"

#include "voxtrel/audio/play_mixer.h"

namespace voxtrel::audio {

namespace {

constexpr int32_t kFollowGlobalVolume = 1;
constexpr int kNextStarted = 1;
constexpr int kListEnded = 0;
constexpr int kNotOurs = -1;

} // namespace

// The list's state is kept under the mixer's lock: the end hook runs inside
// it on the play thread, and every stream operation takes it anyway.
PlayList::PlayList(PlayMixer &mixer, EventQueue &events) : m_mixer(mixer), m_set(mixer, events)
{
    m_set.SetEndHook(&PlayList::EndThunk, this);
}

int32_t PlayList::Start(const std::string &files, Kind kind)
{
    auto lock = m_mixer.Hold();
    // m_stream still holds the last stream's id after the list has run out, so a start of the
    // other kind stays refused until Stop.
    if (m_stream >= 0 && m_kind != kind)
        return 0;
    StopLocked();
    size_t from = 0;
    // The <= also reads the name after the last comma; for "a,,b" this yields "a" and "b", and the
    // empty piece between the commas is skipped.
    while (from <= files.size()) {
        size_t comma = files.find(',', from);
        if (comma == std::string::npos)
            comma = files.size();
        if (comma > from)
            m_items.push_back(files.substr(from, comma - from));
        from = comma + 1;
    }
    if (m_items.empty())
        return 0;
    m_kind = kind;
    m_next = 0;
    return Next();
}

int32_t PlayList::Next()
{
    if (m_next >= m_items.size())
        return 0;
    if (m_stream >= 0)
        m_set.Stop(m_stream, true);
    const int32_t stream = m_set.Open(m_items[m_next].c_str(), 0, kFollowGlobalVolume, 0);
    if (stream < 0)
        return 0;
    m_stream = stream;
    ++m_next;
    return 1;
}

void PlayList::StopLocked()
{
    if (m_stream >= 0)
        m_set.Stop(m_stream, true);
    m_stream = -1;
    m_kind = kNone;
    m_items.clear();
}

int32_t PlayList::Stop(Kind kind)
{
    auto lock = m_mixer.Hold();
    if (m_kind != kind || m_stream < 0)
        return 0;
    StopLocked();
    return 1;
}

int32_t PlayList::SetPaused(Kind kind, bool paused)
{
    auto lock = m_mixer.Hold();
    if (m_kind != kind || m_stream < 0)
        return 0;
    return m_set.SetPaused(m_stream, paused);
}

int PlayList::EndThunk(int32_t stream, void *self)
{
    return static_cast<PlayList *>(self)->End(stream);
}

int PlayList::End(int32_t stream)
{
    auto lock = m_mixer.Hold();
    if (stream != m_stream)
        return kNotOurs;
    return Next() == 1 ? kNextStarted : kListEnded;
}

} // namespace voxtrel::audio
