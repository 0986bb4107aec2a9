// Exports of play streams, play files, prompt lists and volume. Play files and prompt lists are
// not built yet: those exports answer with their failure result and change nothing.

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/api/voxtrel.h"

namespace {

using voxtrel::Manager;

// The not-ready result of TV_StartPlayFile.
constexpr int kPlayFileNotReady = -100;
constexpr int kNoCopy = -5;
constexpr int kStored = 2;
constexpr int kMaximumVolume = 500;

enum VolumeTarget : int {
    kPlayBuffers = 0,
    kPlayFiles = 1,
    kOutput = 2,
    kGroup = 5,
    kRecordCallbacks = 6,
};

voxtrel::audio::PlayMixer &Mixer()
{
    return Manager().Mixer();
}

} // namespace

extern "C" {

int TV_SetVolume(int volume, int target)
{
    volume = std::clamp(volume, 0, kMaximumVolume);
    switch (target & 0xFFFF) {
    case kPlayBuffers:
        Manager().PlayBuffers().SetVolume(volume);
        break;
    case kOutput:
        Mixer().SetOutputVolume(volume);
        break;
    case kGroup:
        Mixer().SetGroupVolume(volume, static_cast<int>(static_cast<unsigned>(target) >> 16));
        break;
    case kRecordCallbacks:
        // The high word names the callback: 1 the first, 2 the second.
        Manager().RecordSink().SetGain(static_cast<int>(static_cast<unsigned>(target) >> 16),
                                       static_cast<float>(volume) * 0.01f);
        break;
    default:
        // Play files and the sound card keep their own volumes.
        break;
    }
    return 1;
}

int TV_GetVolume(int target)
{
    switch (target & 0xFFFF) {
    case kPlayBuffers:
        return Manager().PlayBuffers().Volume();
    case kPlayFiles:
        return 0;
    default:
        return Mixer().GetOutputVolume();
    }
}

int TV_StartPlayFile(const char * /*path*/, int /*unused1*/, int /*unused2*/, int /*open*/,
                     int /*loop*/, int /*volume*/, int /*seconds*/)
{
    return kPlayFileNotReady;
}

int TV_StartPlayFileVol(const char * /*path*/, int /*volume*/, int /*open_play*/, int /*loop*/)
{
    return -1;
}

int TV_StartPlayFileVol2(const char * /*path*/, int /*volume*/, int /*open*/, int /*loop*/,
                         int /*seconds*/)
{
    return -1;
}

int TV_ModifyPlayFileVol(int /*stream*/, int /*volume*/)
{
    return 0;
}

int TV_SetPlayFileVolume(int /*volume*/)
{
    return 0;
}

int TV_StopPlayFile(int /*stream*/)
{
    return 0;
}

int TV_PausePlayFile(int /*stream*/)
{
    return 0;
}

int TV_ResumePlayFile(int /*stream*/)
{
    return 0;
}

int TV_PlayFileRest(int /*stream*/)
{
    return 0;
}

int TV_PlaySeek(int /*position*/)
{
    return 0;
}

int TV_IsSupportFileFmt(const char * /*path*/)
{
    return 0;
}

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

int TV_WritePlayBuf(const char *data, int length, int id)
{
    if (!voxtrel::IsSoftReady())
        return -1;
    if (id < 1 || data == nullptr || length <= 0)
        return -1;
    // The mixer converts in a scratch three times the data's size.
    if (length > INT_MAX / 3)
        return -1;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
    if (copy == nullptr)
        return kNoCopy;
    std::memcpy(copy.get(), data, static_cast<size_t>(length));
    int result = Mixer().WriteStream(copy.get(), length, id);
    return result > 0 ? kStored : result;
}

int TV_StopPlayBuf(int id)
{
    return Mixer().RemoveStream(id);
}

int TV_ResetPlayBuf(int id)
{
    return Mixer().RemoveStream(id);
}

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

int TV_StartPlayMultiFile(char * /*files*/)
{
    return 0;
}

int TV_PausePlayMultiFile()
{
    return 0;
}

int TV_ResumePlayMultiFile()
{
    return 0;
}

int TV_StopPlayMultiFile()
{
    return 0;
}

int TV_StartPlayString(const char * /*text*/)
{
    return 0;
}

int TV_PausePlayString()
{
    return 0;
}

int TV_ResumePlayString()
{
    return 0;
}

int TV_StopPlayString()
{
    return 0;
}

int TV_InitPlayStringList(const char * /*path*/)
{
    return 0;
}

} // extern "C"
