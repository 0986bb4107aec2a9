// Exports of the speech recogniser. None tests the library's readiness.

#include <string>

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/speech_model_files.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/platform/program_folder.h"

extern "C" {

int TV_SetSpeechNameList(const char *names)
{
    return voxtrel::Manager().Speech().SetNameList(names);
}

// Both model files are read once here; the first must be valid.
int TV_StartSpeechDist(int threshold)
{
    const std::string folder = voxtrel::platform::HostProgramFolder();
    auto first = voxtrel::ReadSpeechModelFile(folder + voxtrel::kFirstSpeechModelFile);
    auto second = voxtrel::ReadSpeechModelFile(folder + voxtrel::kSecondSpeechModelFile);
    return voxtrel::Manager().Speech().Start(threshold, std::move(first), std::move(second));
}

int TV_StopSpeechDist()
{
    return voxtrel::Manager().Speech().Stop();
}

// The text stays valid until the next recognition, name list or stop.
const char *TV_GetSpeechResult(int index)
{
    return voxtrel::Manager().Speech().ResultText(index);
}

} // extern "C"
