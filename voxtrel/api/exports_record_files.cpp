// Exports of the record files and the two file utilities.

#include <cstring>
#include <string>

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/api/line_detectors.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/audio/record_file_tools.h"

namespace {

using voxtrel::IsSoftReady;
using voxtrel::Manager;
using voxtrel::audio::RecordFileWriter;

// TV_StartRecordFile returns this when the manager is not ready and open.
constexpr int kNotOpen = -1;
// TV_StopRecordFile refuses this slot number with -1. Any other number outside 0 to kSlotCount - 1
// stops every file.
constexpr int kOneSlotPastTheEnd = RecordFileWriter::kSlotCount;

RecordFileWriter &Writer()
{
    return Manager().RecordFiles();
}

} // namespace

extern "C" {

int TV_StartRecordFile(const char *path, int append, int /*ignored*/)
{
    if (!Manager().ReadyAndOpen())
        return kNotOpen;
    // Clearing the tail count here means a later trimmed stop measures only the busy tone heard
    // during this recording.
    voxtrel::LineToneDetector().ClearTailSamples();
    return Writer().StartRecording(path, append);
}

int TV_StopRecordFile(int slot, int trim)
{
    // The tail is the busy tone heard since the far end hung up.
    voxtrel::ToneDetector &tones = voxtrel::LineToneDetector();
    // With trim at 0 the whole file is kept. Either way the count is cleared, so the next stop
    // starts from zero.
    const int64_t tail = trim != 0 ? static_cast<int64_t>(tones.TailSamples()) : 0;
    tones.ClearTailSamples();
    if (slot >= 0 && slot < RecordFileWriter::kSlotCount)
        return Writer().StopFile(slot, tail);
    if (slot == kOneSlotPastTheEnd)
        return -1;
    // Example: slot -1 stops all files and returns kSlotCount.
    Writer().StopAll();
    return RecordFileWriter::kSlotCount;
}

int TV_PauseRecordFile(int slot)
{
    if (!IsSoftReady())
        return 0;
    return Writer().Pause(slot);
}

int TV_ResumeRecordFile(int slot)
{
    if (!IsSoftReady())
        return 0;
    return Writer().Resume(slot);
}

int TV_SetRecordFileFormate(int format)
{
    if (!IsSoftReady())
        return 0;
    // The sound card recorder gets the same format first, and the file writer's result is what is
    // returned.
    Manager().SoundCard().Recorder().SetFormat(format);
    return Writer().SetCurrentFormat(format);
}

int TV_GetRecordFileFormate(void)
{
    return Writer().CurrentFormat();
}

int TV_GetRecFilePath(char *buffer, int slot)
{
    if (buffer == nullptr)
        return 0;
    // Paths are shorter than 260 characters, so this fits the caller's MAX_PATH buffer.
    const std::string path = Writer().Path(slot);
    // The terminating zero is copied too. An empty path writes a single zero byte and returns 0.
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return path.empty() ? 0 : 1;
}

int TV_SetFileVolume(const char *path, int volume)
{
    return voxtrel::audio::SetFileVolume(path, volume);
}

int TV_DecodeG729File(const char *source, const char *target)
{
    return voxtrel::audio::DecodeG729File(source, target);
}

} // extern "C"
