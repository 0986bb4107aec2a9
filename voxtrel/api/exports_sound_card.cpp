// The virtual sound card's recorder.

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/api/voxtrel.h"

namespace {

voxtrel::audio::SoundRecorder &Recorder()
{
    return voxtrel::Manager().SoundCard().Recorder();
}

} // namespace

extern "C" {

// Start, stop, pause and resume each return 0 without reaching the recorder while the library is
// not soft-ready.
int TV_StartSoundRecordFile(const char *path, int first_source, int append, int /*ignored*/)
{
    if (!voxtrel::IsSoftReady())
        return 0;
    return Recorder().Start(path, first_source, append);
}

int TV_StopSoundRecordFile()
{
    if (!voxtrel::IsSoftReady())
        return 0;
    return Recorder().Stop();
}

int TV_PauseSoundRecordFile()
{
    if (!voxtrel::IsSoftReady())
        return 0;
    return Recorder().Pause();
}

int TV_ResumeSoundRecordFile()
{
    if (!voxtrel::IsSoftReady())
        return 0;
    return Recorder().Resume();
}

// This and the path copy below skip the readiness test and read the recorder directly.
int TV_IsSoundRecordFile()
{
    return Recorder().IsOpen() ? 1 : 0;
}

int TV_GetSoundRecordFilePath(char *buffer, int length)
{
    return Recorder().CopyPath(buffer, length);
}

} // extern "C"
