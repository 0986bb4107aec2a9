/*
 * Plays up to five files at once, each through its own mixer stream. OpenStream reserves a slot,
 * opens the file and reads the first block, then adds an empty mixer stream and writes that block
 * into it. After that, the mixer calls RefillThunk, which finds the set by its handle in a
 * process-wide directory and lets Refill read more. A stream ends when its file runs out without
 * looping or when its time budget is spent; End then stops it and asks the hook whether to post
 * the event. m_lock guards the file state and slot use, while volume scaling and mixer calls run
 * outside it.
 */
#include "voxtrel/audio/play_file_set.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "voxtrel/api/event_queue.h"
#include "voxtrel/audio/user_directory.h"
#include "voxtrel/audio/play_file_path.h"
#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/codecs/gain.h"

namespace voxtrel::audio {

namespace {

constexpr uint8_t kSilence = 0x55;
constexpr int32_t kFullVolume = 100;
constexpr int32_t kMaximumSeconds = 36000;
// One more byte than a refill reads, as the buffer always had.
constexpr int32_t kRefillBufferBytes = PlayFileStream::kRefillBytes + 1;
// The mixer's stream keeps one byte free and a write wants two more than it stores.
constexpr int32_t kStreamSpare = 3;

// The mixer's user int names a set here and a stream of it.
UserDirectory<PlayFileSet> &Directory()
{
    // A function-local static, built on first use and shared by every set.
    static UserDirectory<PlayFileSet> directory;
    return directory;
}

} // namespace

PlayFileSet::PlayFileSet(PlayMixer &mixer, EventQueue &events)
    : m_mixer(mixer), m_events(events), m_handle(Directory().Add(this))
{
    for (int32_t index = 0; index < kStreamCount; ++index)
        m_streams[index].record = {this, index};
}

PlayFileSet::~PlayFileSet()
{
    // kStreamCount is not a valid index, so this stops every stream and frees its buffer. After
    // that the set leaves the directory, so any later callback finds no set.
    Stop(kStreamCount, true);
    Directory().Remove(m_handle);
}

void PlayFileSet::SetEndHook(EndHook hook, void *user)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_endHook = hook;
    m_endUser = user;
}

int32_t PlayFileSet::Open(const char *path, int32_t loop, int32_t globalVolume,
                          int32_t maxSeconds)
{
    OpenRequest request;
    request.loop = loop;
    request.globalVolume = globalVolume;
    request.maxSeconds = maxSeconds;
    return OpenStream(path, request);
}

int32_t PlayFileSet::OpenWithVolume(const char *path, int32_t loop, int32_t volume,
                                    int32_t maxSeconds)
{
    OpenRequest request;
    request.resolve = false;
    request.loop = loop;
    // A negative volume means none, so the bytes are left unscaled; other volumes are capped at
    // 400.
    request.ownVolume = volume < 0 ? PlayFileStream::kNoVolume
                                   : std::min(volume, kMaximumOwnVolume);
    request.maxSeconds = maxSeconds;
    return OpenStream(path, request);
}

int32_t PlayFileSet::Reserve()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (int32_t index = 0; index < kStreamCount; ++index) {
        PlayFileStream &stream = m_streams[index];
        // A slot is free only when no file is open and no stream is running. Marking it streaming
        // under the lock keeps two opens from taking the same slot.
        if (!stream.FileOpen() && !stream.streaming) {
            stream.streaming = true;
            stream.mixerId.store(-1);
            return index;
        }
    }
    return -1;
}

int32_t PlayFileSet::Fail(int32_t index, int32_t code)
{
    // Returns the code, so that callers can fail in one statement.
    std::lock_guard<std::mutex> lock(m_lock);
    PlayFileStream &stream = m_streams[index];
    stream.CloseFile();
    stream.refillBuffer.reset();
    stream.mixerId.store(-1);
    stream.streaming = false;
    return code;
}

int32_t PlayFileSet::OpenStream(const char *path, const OpenRequest &request)
{
    const int32_t index = Reserve();
    if (index < 0)
        return kNoFreeStream;
    PlayFileStream &stream = m_streams[index];
    const std::string resolved =
        request.resolve ? ResolvePlayFilePath(path) : std::string(path != nullptr ? path : "");
    int32_t count = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!stream.OpenFile(resolved.c_str()))
            count = kCannotOpen;
        if (count == 0) {
            stream.refillBuffer.reset(new (std::nothrow) uint8_t[kRefillBufferBytes]);
            if (stream.refillBuffer == nullptr)
                count = kNoMemory;
        }
        if (count == 0) {
            // From here on, count holds either the size of the first block or a negative failure
            // code.
            count = stream.Read(stream.refillBuffer.get(), PlayFileStream::kRefillBytes);
            if (count <= 0)
                count = kNoData;
        }
        stream.loop = request.loop;
        stream.globalVolume = request.globalVolume;
        stream.ownVolume.store(request.ownVolume);
        stream.paused = 0;
    }
    if (count < 0)
        return Fail(index, count);
    // Scaling runs outside the lock and reads only the volumes.
    ApplyVolume(stream, stream.refillBuffer.get(), count);
    const bool limited = request.maxSeconds >= 1 && request.maxSeconds <= kMaximumSeconds;
    // The budget is counted in output bytes at 8000 a second, so 30 seconds gives 240000; 0 means
    // no limit.
    stream.budget = limited ? request.maxSeconds * static_cast<int32_t>(kPlayOutputRate) : 0;

    // The stream is made empty, so that no callback runs before its id is kept here.
    const int32_t user = m_handle * kStreamCount + index;
    // The capacity is the first block plus the spare, so that block fits in one write.
    const int32_t id = m_mixer.AddStream(count + kStreamSpare, user, &PlayFileSet::RefillThunk);
    if (id < 0)
        return Fail(index, kMixerRefused);
    stream.mixerId.store(id);
    // A short write leaves the stream without its first block, so the stream is removed and the
    // slot freed.
    if (m_mixer.WriteStream(stream.refillBuffer.get(), count, id) != count) {
        m_mixer.RemoveStream(id);
        return Fail(index, kMixerRefused);
    }
    return index;
}

int PlayFileSet::RefillThunk(PlayStateRequest *request)
{
    if (request == nullptr || request->user < 0)
        return 0;
    PlayFileSet *set = Directory().Find(request->user / kStreamCount);
    if (set == nullptr)
        return 0;
    return set->Refill(request->user % kStreamCount, *request);
}

int PlayFileSet::Refill(int32_t index, PlayStateRequest &request)
{
    PlayFileStream &stream = m_streams[index];
    // A budget of 1 marks it spent. The stream also ends on mixer state 1 when it does not loop.
    if ((request.state == 1 && stream.loop == 0) || stream.budget == 1)
        return End(index);
    auto *buffer = reinterpret_cast<uint8_t *>(request.buffer);
    const int32_t size = request.size;
    if (buffer == nullptr || size <= 0)
        return 0;
    int32_t count = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!stream.FileOpen())
            return 0;
        // While paused, a full request of silence keeps the stream fed, and that silence still
        // counts against the budget.
        if (stream.paused != 0) {
            std::memset(buffer, kSilence, static_cast<size_t>(size));
            count = size;
        } else {
            count = stream.Read(buffer, size);
        }
        // At the end of a looping file, the stream rewinds once and reads again. If that still
        // yields nothing, the count of 0 or less is returned below.
        if (count <= 0 && stream.loop != 0) {
            stream.Rewind();
            count = stream.Read(buffer, size);
        }
        if (count <= 0 && stream.loop == 0) {
            // The stream ends at its next dry call.
            stream.CloseFile();
            return -1;
        }
    }
    if (count <= 0)
        return count;
    ApplyVolume(stream, buffer, count);
    if (stream.budget != 0)
        stream.budget = stream.budget > count ? stream.budget - count : 1;
    return count;
}

int PlayFileSet::End(int32_t index)
{
    // Keeps the refill buffer and the slot's mixer id; only the file and the mixer stream are
    // stopped.
    StopOne(index, false);
    EndHook hook = nullptr;
    void *user = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        hook = m_endHook;
        user = m_endUser;
    }
    // Without a hook, the event carries flag 0.
    int32_t flag = 0;
    if (hook != nullptr) {
        const int result = hook(index, user);
        if (result == 1)
            return -1;
        flag = result == 0 ? 1 : 0;
    }
    m_events.Raise(TVE_PLAY_FILE, index, flag);
    return -1;
}

int32_t PlayFileSet::Stop(int32_t stream, bool freeBuffer)
{
    // A negative index stops nothing, while 5 and above stop every stream and return 1 even if
    // none was running.
    if (stream < 0)
        return 0;
    if (Valid(stream))
        return StopOne(stream, freeBuffer);
    for (int32_t index = 0; index < kStreamCount; ++index)
        StopOne(index, freeBuffer);
    return 1;
}

int32_t PlayFileSet::StopOne(int32_t index, bool freeBuffer)
{
    PlayFileStream &stream = m_streams[index];
    const int32_t id = stream.mixerId.load();
    // -1 means the slot never got a mixer stream or its buffer has been freed.
    if (id == -1)
        return 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Closing the file first, under the lock, makes a concurrent Refill see no file and return
        // 0.
        stream.CloseFile();
        stream.paused = 0;
    }
    // Waits for a block being mixed: no callback of the stream runs after this.
    m_mixer.RemoveStream(id);
    std::lock_guard<std::mutex> lock(m_lock);
    // The slot is cleared only when its id is still the one just removed. A slot that another call
    // freed or reused in the meantime is left alone.
    if (stream.mixerId.load() == id) {
        stream.streaming = false;
        if (freeBuffer) {
            stream.refillBuffer.reset();
            stream.mixerId.store(-1);
        }
    }
    return 1;
}

int32_t PlayFileSet::ModifyOwnVolume(int32_t stream, int32_t volume)
{
    if (!Valid(stream))
        return 0;
    std::atomic<int32_t> &own = m_streams[stream].ownVolume;
    // A stream without an own volume cannot be given one here.
    if (own.load() < 0)
        return -1;
    return own.exchange(std::min(volume, kMaximumOwnVolume));
}

int32_t PlayFileSet::SetPaused(int32_t stream, bool paused)
{
    if (!Valid(stream))
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_streams[stream].FileOpen())
        return 0;
    m_streams[stream].paused = paused ? 1 : 0;
    return 1;
}

bool PlayFileSet::FileOpen(int32_t stream)
{
    if (!Valid(stream))
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    return m_streams[stream].FileOpen();
}

void PlayFileSet::ApplyVolume(const PlayFileStream &stream, uint8_t *bytes,
                              int32_t count) const
{
    int32_t percent = kFullVolume;
    // A stream that follows the global volume is silenced at 0 and left untouched at 100. A stream
    // with its own volume is left alone when that volume is negative and is otherwise scaled, even
    // at 100.
    if (stream.globalVolume != 0) {
        percent = m_globalVolume.load();
        if (percent == 0) {
            std::memset(bytes, kSilence, static_cast<size_t>(count));
            return;
        }
    } else {
        percent = stream.ownVolume.load();
        if (percent < 0)
            return;
    }
    if (stream.globalVolume != 0 && percent == kFullVolume)
        return;
    // No gain below 0: a negative volume is silence.
    ScaleAlawBufferPercent(bytes, count, std::max(percent, 0));
}

} // namespace voxtrel::audio
