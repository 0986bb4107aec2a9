#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "voxtrel/audio/record_file_writer.h"

namespace voxtrel::audio {

// Records a call held through the virtual sound card into one file: the line side summed
// with what the sound card played, in the record file formats.
class SoundRecorder {
public:
    // Waiting samples of one side written alone once the other stays empty this long.
    static constexpr size_t kAloneSamples = 40000;

    // 1, or -1 when a file is open or the file cannot be opened or created.
    int Start(const char *path, int lineSide, int append);
    // Recorded seconds, or -1 when no file is open.
    int Stop();
    int Pause();
    int Resume();
    bool IsOpen();
    // The line side with its record gain, and the sound card's played mix.
    void AddRecorded(const int16_t *samples, int32_t count, float gain);
    void AddPlayed(const int16_t *samples, int32_t count);
    // Takes effect at the next start.
    void SetFormat(int32_t format);
    // -1 while recording, -2 without a path, -3 when `size` is too small, else 1.
    int CopyPath(char *buffer, int size);

private:
    void Flush(bool final);
    void Write(const int16_t *samples, size_t count);

    std::mutex m_lock;
    RecordFileWriter m_file;
    int m_slot = -1;
    std::vector<int16_t> m_line;
    std::vector<int16_t> m_played;
    int32_t m_formatSetting = kRecordAlaw;
    int m_lineSide = 0;
    bool m_stopping = false;
    bool m_paused = false;
    std::string m_path;
};

} // namespace voxtrel::audio
