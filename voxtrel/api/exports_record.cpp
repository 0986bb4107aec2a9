// Exports of the caller ID, sound card and speech. The parts behind them are not built
// yet, so each answers with its failure result and changes nothing.

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/voxtrel.h"

extern "C" {

int TV_ReceiveCallingID(char * /*buffer*/, int /*length*/)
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
