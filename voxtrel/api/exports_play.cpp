// Exports of play streams, play files, prompt lists and volume. The parts behind them are not
// built yet, so each answers with its failure result and changes nothing.

#include "voxtrel/api/voxtrel.h"

namespace {

// The not-ready result of TV_StartPlayFile.
constexpr int kPlayFileNotReady = -100;

} // namespace

extern "C" {

int TV_SetVolume(int /*volume*/, int /*target*/)
{
    return 0;
}

int TV_GetVolume(int /*target*/)
{
    return 0;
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

int TV_StartPlayBuf(const char * /*data*/, int /*length*/, int /*user*/,
                    PlayStateCallback /*callback*/, int /*one_shot*/)
{
    return -1;
}

int TV_InitPlay()
{
    return -1;
}

int TV_InitPlayOfSize(int /*size*/)
{
    return -1;
}

int TV_UnInitPlay(int /*id*/)
{
    return 0;
}

int TV_SetPlayDataFormat(WAVEFORMATEX * /*format*/, int /*id*/)
{
    return -1;
}

int TV_WritePlayBuf(const char * /*data*/, int /*length*/, int /*id*/)
{
    return -1;
}

int TV_StopPlayBuf(int /*id*/)
{
    return 0;
}

int TV_ResetPlayBuf(int /*id*/)
{
    return 0;
}

int TV_GetRestBufferSize(int /*id*/)
{
    return 0;
}

int TV_GetPlayDeviceState(int * /*state*/, int /*id*/)
{
    return 0;
}

int TV_SetPlayStateCallBack(int /*stream*/, int /*user*/, PlayStateCallback /*callback*/)
{
    return 0;
}

int TV_SetPlayGroupID(int /*stream*/, int /*group*/)
{
    return 0;
}

int TV_GetPlayGroupID(int /*stream*/)
{
    return 0;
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
