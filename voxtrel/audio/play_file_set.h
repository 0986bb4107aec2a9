#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "voxtrel/api/voxtrel.h"
#include "voxtrel/audio/play_file_stream.h"

namespace voxtrel {
class EventQueue;
}

namespace voxtrel::audio {

class PlayMixer;

// Up to five sound files played at once, each turned into A-law at 8000 Hz for one mixer
// stream that it refills as the mixer takes its data. When a file ends, the end hook (set by
// the play list that owns a set) is asked first, then TVE_PLAY_FILE is posted.
class PlayFileSet {
public:
    static constexpr int32_t kStreamCount = 5;
    static constexpr int32_t kMaximumOwnVolume = 400;
    static constexpr int32_t kDefaultGlobalVolume = 100;
    // Open's failures.
    static constexpr int32_t kNoFreeStream = -1;
    static constexpr int32_t kCannotOpen = -2;
    static constexpr int32_t kMixerRefused = -3;
    static constexpr int32_t kNoData = -4;
    static constexpr int32_t kNoMemory = -5;

    // 1: no event; 0: the event with flag 1; anything else: the event with flag 0.
    using EndHook = int (*)(int32_t stream, void *user);

    PlayFileSet(PlayMixer &mixer, EventQueue &events);
    ~PlayFileSet();
    PlayFileSet(const PlayFileSet &) = delete;
    PlayFileSet &operator=(const PlayFileSet &) = delete;

    void SetEndHook(EndHook hook, void *user);

    // The stream index, or one of the failures above. The path is resolved against the
    // host program's folder; the stream follows the global volume when globalVolume != 0;
    // maxSeconds 1..36000 limits the playing time.
    int32_t Open(const char *path, int32_t loop, int32_t globalVolume, int32_t maxSeconds);
    // The same with the path as given and an own volume (at most 400, negative: none).
    int32_t OpenWithVolume(const char *path, int32_t loop, int32_t volume, int32_t maxSeconds);
    // One stream 0..4, or all of them for 5 and above; 1 when something was stopped.
    int32_t Stop(int32_t stream, bool freeBuffer);

    int32_t GlobalVolume() const { return m_globalVolume.load(); }
    // Returns the previous volume.
    int32_t SetGlobalVolume(int32_t percent) { return m_globalVolume.exchange(percent); }
    // 0 outside 0..4, -1 without an own volume, else the previous own volume.
    int32_t ModifyOwnVolume(int32_t stream, int32_t volume);
    // 1 for a stream with an open file, else 0.
    int32_t SetPaused(int32_t stream, bool paused);
    bool FileOpen(int32_t stream);

private:
    struct OpenRequest {
        bool resolve = true;
        int32_t loop = 0;
        int32_t globalVolume = 0;
        int32_t ownVolume = PlayFileStream::kNoVolume;
        int32_t maxSeconds = 0;
    };

    static int RefillThunk(PlayStateRequest *request);
    int32_t OpenStream(const char *path, const OpenRequest &request);
    // The first free slot, reserved; -1 when none is free.
    int32_t Reserve();
    int32_t Fail(int32_t stream, int32_t code);
    int Refill(int32_t stream, PlayStateRequest &request);
    int End(int32_t stream);
    int32_t StopOne(int32_t stream, bool freeBuffer);
    void ApplyVolume(const PlayFileStream &stream, uint8_t *bytes, int32_t count) const;
    static bool Valid(int32_t stream) { return stream >= 0 && stream < kStreamCount; }

    EndHook m_endHook = nullptr;
    void *m_endUser = nullptr;
    std::atomic<int32_t> m_globalVolume{kDefaultGlobalVolume};
    PlayMixer &m_mixer;
    EventQueue &m_events;
    PlayFileStream m_streams[kStreamCount];
    // Guards each stream's file, its paused flag and the slot's use.
    std::mutex m_lock;
    // The number that names this set to the mixer's callback.
    int32_t m_handle = -1;
};

} // namespace voxtrel::audio
