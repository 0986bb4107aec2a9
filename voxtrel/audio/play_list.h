#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "voxtrel/audio/play_file_set.h"

namespace voxtrel::audio {

// Files played one after the other through a play file set of its own: a
// caller's list of files, or the prompt files chosen for a text. When one
// ends the next starts without an event; the last one's end, or a file that
// fails to open, posts TVE_PLAY_FILE with flag 1. A finished list keeps its
// kind until it is stopped, so a start of the other kind is refused till then.
class PlayList {
public:
    enum Kind : int32_t { kNone = 0, kFiles = 1, kPrompts = 2 };

    PlayList(PlayMixer &mixer, EventQueue &events);
    PlayList(const PlayList &) = delete;
    PlayList &operator=(const PlayList &) = delete;

    // The names between commas, empty ones skipped; 1 when the first plays.
    int32_t Start(const std::string &files, Kind kind);
    // 1 when the list is of that kind and has a stream, else 0.
    int32_t Stop(Kind kind);
    int32_t SetPaused(Kind kind, bool paused);

private:
    static int EndThunk(int32_t stream, void *self);
    int End(int32_t stream);
    // Under the mixer's lock.
    int32_t Next();
    void StopLocked();

    PlayMixer &m_mixer;
    PlayFileSet m_set;
    std::vector<std::string> m_items;
    Kind m_kind = kNone;
    int32_t m_stream = -1;
    size_t m_next = 0;
};

} // namespace voxtrel::audio
