// Exports of recording, files, sound card, speech and tone settings. The parts behind them are
// not built yet, so each answers with its failure result and changes nothing.

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/voxtrel.h"

extern "C" {

int TV_StartRecordFile(const char * /*path*/, int /*append*/, int /*ignored*/)
{
    return -1;
}

int TV_StopRecordFile(int /*slot*/, int /*trim*/)
{
    return 0;
}

int TV_PauseRecordFile(int /*slot*/)
{
    return 0;
}

int TV_ResumeRecordFile(int /*slot*/)
{
    return 0;
}

int TV_SetRecordFileFormate(int /*format*/)
{
    return 0;
}

int TV_GetRecordFileFormate()
{
    return 0;
}

int TV_GetRecFilePath(char * /*buffer*/, int /*slot*/)
{
    return 0;
}

int TV_RegRecordCallBack(int /*user*/, RecordDataCallback /*callback*/)
{
    return 0;
}

int TV_RegRecordCallBack2(int /*user*/, RecordDataCallback2 /*callback*/)
{
    return 0;
}

int TV_UnRegRecordCallBack()
{
    return 0;
}

int TV_SetRecordDataFormat(WAVEFORMATEX * /*format*/, int /*ignored*/)
{
    return 0;
}

int TV_RegRecBufWnd(HWND /*wnd*/)
{
    return 0;
}

int TV_UnRegRecBufWnd(HWND /*wnd*/)
{
    return 0;
}

int TV_ReceiveBufData(char * /*buffer*/, int /*size*/)
{
    return -1;
}

int TV_ReceiveCallingID(char * /*buffer*/, int /*length*/)
{
    return 0;
}

int TV_SetFileVolume(const char * /*path*/, int /*volume*/)
{
    return 0;
}

int TV_DecodeG729File(const char * /*source*/, const char * /*target*/)
{
    return 0;
}

int TV_EnableReceiveRemoteDTMF(int /*on*/)
{
    return 0;
}

int TV_EnableEchoCanceller(short * /*setting*/)
{
    return 0;
}

int TV_StartSoundRecordFile(const char * /*path*/, int /*first_source*/, int /*append*/,
                            int /*ignored*/)
{
    return 0;
}

int TV_StopSoundRecordFile()
{
    return 0;
}

int TV_PauseSoundRecordFile()
{
    return 0;
}

int TV_ResumeSoundRecordFile()
{
    return 0;
}

int TV_IsSoundRecordFile()
{
    return 0;
}

int TV_GetSoundRecordFilePath(char * /*buffer*/, int /*length*/)
{
    return 0;
}

int TV_SetSpeechNameList(const char * /*names*/)
{
    return 0;
}

int TV_StartSpeechDist(int /*threshold*/)
{
    return 0;
}

int TV_StopSpeechDist()
{
    return 0;
}

const char *TV_GetSpeechResult(int /*index*/)
{
    return "";
}

} // extern "C"
