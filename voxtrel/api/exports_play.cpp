// Exports of play streams, play files and volume.

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/audio/play_file_info.h"
#include "voxtrel/audio/play_file_path.h"

namespace {

using voxtrel::Manager;

// TV_StartPlayFile's own failures.
constexpr int kPlayFileNotReady = -100;
// TV_StartPlayFile returns this when the manager is not ready and open. It returns
// kPlayFilePathTooLong when the path runs past kMaximumPlayPath.
constexpr int kPlayFileNotOpen = -15;
constexpr int kPlayFilePathTooLong = -16;
// TV_WritePlayBuf returns kNoCopy when it cannot allocate its copy of the caller's data. It
// returns kStored in place of any positive result from the mixer.
constexpr int kNoCopy = -5;
constexpr int kStored = 2;
// This is the upper end of the clamp in TV_SetVolume, and 0 is the lower end. For example, -7
// becomes 0 and 800 becomes 500.
constexpr int kMaximumVolume = 500;

// The low 16 bits of a target pick one of these. For kGroup and kRecordCallbacks, the high 16 bits
// carry the group or the callback number.
enum VolumeTarget : int {
    kPlayBuffers = 0,
    kPlayFiles = 1,
    kOutput = 2,
    kSoundCardPlay = 3,
    kSoundCardRecord = 4,
    kGroup = 5,
    kRecordCallbacks = 6,
};

voxtrel::audio::PlayMixer &Mixer()
{
    return Manager().Mixer();
}

voxtrel::audio::PlayFileSet &PlayFiles()
{
    return Manager().PlayFiles();
}

// True only for a non-null path longer than kMaximumPlayPath. strnlen stops one byte past the
// limit, so at most kMaximumPlayPath + 1 bytes of the path are read. A null path is not refused
// here.
bool TooLong(const char *path)
{
    return path != nullptr
        && strnlen(path, voxtrel::audio::kMaximumPlayPath + 1) > voxtrel::audio::kMaximumPlayPath;
}

// The play path bit of control byte A follows the start's open_play.
void SetPlayPath(int openPlay)
{
    // Any nonzero open_play sets the bit and zero clears it. SetBitsA writes byte A to the box
    // only when the byte actually changes.
    Manager().Control().SetBitsA(voxtrel::LineControl::kPlayPath, openPlay != 0);
}

} // namespace

extern "C" {

// The volume is clamped before dispatch. Unknown targets are ignored, and the call returns 1 for
// every target.
int TV_SetVolume(int volume, int target)
{
    volume = std::clamp(volume, 0, kMaximumVolume);
    switch (target & 0xFFFF) {
    case kPlayBuffers:
        Manager().PlayBuffers().SetVolume(volume);
        break;
    case kPlayFiles:
        PlayFiles().SetGlobalVolume(volume);
        break;
    case kOutput:
        Mixer().SetOutputVolume(volume);
        break;
    case kGroup:
        // Example: target 0x00030005 selects kGroup with group 3. The unsigned shift keeps a
        // negative target from sign-extending into the group number.
        Mixer().SetGroupVolume(volume, static_cast<int>(static_cast<unsigned>(target) >> 16));
        break;
    // The volume becomes a gain factor in hundredths: 100 gives 1.0, 250 gives 2.5, and the
    // ceiling of 500 gives 5.0.
    case kRecordCallbacks:
        // The high word names the callback: 1 the first, 2 the second.
        Manager().RecordSink().SetGain(static_cast<int>(static_cast<unsigned>(target) >> 16),
                                       static_cast<float>(volume) * 0.01f);
        break;
    case kSoundCardPlay:
        Manager().SoundCard().Play().SetVolume(volume);
        break;
    case kSoundCardRecord:
        Manager().SoundCard().Record().SetVolume(volume);
        break;
    default:
        break;
    }
    return 1;
}

// Only play buffers and play files have their own reading. Every other target, kGroup and the
// sound card targets included, reports the mixer's output volume, and the high word is ignored.
int TV_GetVolume(int target)
{
    switch (target & 0xFFFF) {
    case kPlayBuffers:
        return Manager().PlayBuffers().Volume();
    case kPlayFiles:
        return PlayFiles().GlobalVolume();
    default:
        return Mixer().GetOutputVolume();
    }
}

// The checks run in order: readiness, open box, then path length, each with its own code (-100,
// -15, -16), so a caller can tell which one failed. After that, Open's stream number or failure
// value is returned as is.
int TV_StartPlayFile(const char *path, int /*ignored*/, int /*ignored*/, int open_play,
                     int loop, int global_volume, int max_seconds)
{
    if (!voxtrel::IsSoftReady())
        return kPlayFileNotReady;
    if (!Manager().ReadyAndOpen())
        return kPlayFileNotOpen;
    if (TooLong(path))
        return kPlayFilePathTooLong;
    int stream = PlayFiles().Open(path, loop, global_volume, max_seconds);
    // The play path bit is changed only after a stream has opened, so a failed open leaves byte A
    // as it was.
    if (stream >= 0)
        SetPlayPath(open_play);
    return stream;
}

// Unlike TV_StartPlayFile, this skips the soft-ready test and returns -1 for both refusals. It
// opens through OpenWithVolume with the caller's volume instead of Open's global_volume argument.
int TV_StartPlayFileVol2(const char *path, int volume, int open_play, int loop, int max_seconds)
{
    if (!Manager().ReadyAndOpen() || TooLong(path))
        return -1;
    int stream = PlayFiles().OpenWithVolume(path, loop, volume, max_seconds);
    if (stream >= 0)
        SetPlayPath(open_play);
    return stream;
}

int TV_StartPlayFileVol(const char *path, int volume, int open_play, int loop)
{
    // This is TV_StartPlayFileVol2 with max_seconds set to 0.
    return TV_StartPlayFileVol2(path, volume, open_play, loop, 0);
}

int TV_ModifyPlayFileVol(int stream, int volume)
{
    return PlayFiles().ModifyOwnVolume(stream, volume);
}

int TV_SetPlayFileVolume(int volume)
{
    return PlayFiles().SetGlobalVolume(volume);
}

int TV_StopPlayFile(int stream)
{
    return PlayFiles().Stop(stream, true);
}

// While the library is not soft-ready this returns 0 without touching the file set; otherwise it
// returns SetPaused's result.
int TV_PausePlayFile(int stream)
{
    if (!voxtrel::IsSoftReady())
        return 0;
    return PlayFiles().SetPaused(stream, true);
}

int TV_ResumePlayFile(int stream)
{
    if (!voxtrel::IsSoftReady())
        return 0;
    return PlayFiles().SetPaused(stream, false);
}

int TV_PlayFileRest(int stream)
{
    return PlayFiles().FileOpen(stream) ? 1 : 0;
}

int TV_PlaySeek(int position)
{
    // Nothing moves: the answer only says whether a seek could be asked for.
    return voxtrel::IsSoftReady() && position >= 0 ? 1 : 0;
}

// The file is probed into a throwaway PlayFileInfo, and only success or failure is reported.
int TV_IsSupportFileFmt(const char *path)
{
    voxtrel::audio::PlayFileInfo info;
    return voxtrel::audio::ProbePlayFile(path, info) ? 1 : 0;
}

// The caller's bytes go straight to the mixer with no copy made here, unlike TV_WritePlayBuf.
int TV_StartPlayBuf(const char *data, int length, int user, PlayStateCallback callback,
                    int one_shot)
{
    if (!voxtrel::IsSoftReady())
        return -1;
    return Mixer().StartBufferStream(reinterpret_cast<const uint8_t *>(data), length, user,
                                     callback, one_shot, 1);
}

int TV_InitPlay()
{
    if (!voxtrel::IsSoftReady())
        return -1;
    return Manager().PlayBuffers().InitPlay();
}

int TV_InitPlayOfSize(int size)
{
    if (!voxtrel::IsSoftReady())
        return -1;
    return Manager().PlayBuffers().InitPlayOfSize(size);
}

// -1 is what the init exports return when not ready, so that id is refused before it reaches the
// mixer.
int TV_UnInitPlay(int id)
{
    if (id == -1)
        return -1;
    return Mixer().RemoveStream(id);
}

int TV_SetPlayDataFormat(WAVEFORMATEX *format, int id)
{
    if (!voxtrel::IsSoftReady() || format == nullptr)
        return -1;
    return Mixer().SetStreamFormat(format, id);
}

// Ids below 1, null data and non-positive lengths are all refused with -1 before any allocation.
int TV_WritePlayBuf(const char *data, int length, int id)
{
    if (!voxtrel::IsSoftReady())
        return -1;
    if (id < 1 || data == nullptr || length <= 0)
        return -1;
    // The mixer converts in a scratch three times the data's size.
    if (length > INT_MAX / 3)
        return -1;
    // nothrow new lets an allocation failure come back as kNoCopy instead of an exception leaving
    // the exported function.
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
    if (copy == nullptr)
        return kNoCopy;
    // The copy is freed when the function returns, so the pointer passed to WriteStream is valid
    // only for that call.
    std::memcpy(copy.get(), data, static_cast<size_t>(length));
    int result = Mixer().WriteStream(copy.get(), length, id);
    // Any positive result collapses to kStored (2); zero and negative results pass through
    // unchanged.
    return result > 0 ? kStored : result;
}

// Stop and reset both just remove the stream from the mixer, and neither checks readiness.
int TV_StopPlayBuf(int id)
{
    return Mixer().RemoveStream(id);
}

int TV_ResetPlayBuf(int id)
{
    return Mixer().RemoveStream(id);
}

// While not soft-ready this returns 0 without asking the mixer.
int TV_GetRestBufferSize(int id)
{
    if (!voxtrel::IsSoftReady())
        return 0;
    return Mixer().StreamRoom(id);
}

int TV_GetPlayDeviceState(int *state, int id)
{
    if (!voxtrel::IsSoftReady())
        return 0;
    return Mixer().GetStreamPosition(state, id);
}

int TV_SetPlayStateCallBack(int stream, int user, PlayStateCallback callback)
{
    return Mixer().SetStreamCallback(stream, user, callback);
}

int TV_SetPlayGroupID(int stream, int group)
{
    return Mixer().SetStreamGroup(stream, group);
}

int TV_GetPlayGroupID(int stream)
{
    return Mixer().GetStreamGroup(stream);
}

} // extern "C"
