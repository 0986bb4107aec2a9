#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "voxtrel/audio/play_file_info.h"
#include "voxtrel/codecs/codec_stream.h"
#include "voxtrel/codecs/wave_converter.h"

namespace voxtrel::audio {

class PlayFileSet;

// One open play file: reads it as A-law at 8000 Hz for its mixer stream. The set that owns
// it guards the file and the paused flag with its lock.
class PlayFileStream {
public:
    static constexpr int32_t kRefillBytes = 2000;
    static constexpr int32_t kNoVolume = -1;

    // What the mixer's callback is handed, by a number that names it.
    struct CallbackRecord {
        PlayFileSet *set = nullptr;
        int32_t index = 0;
    };

    PlayFileStream() = default;
    ~PlayFileStream() { CloseFile(); }
    PlayFileStream(const PlayFileStream &) = delete;
    PlayFileStream &operator=(const PlayFileStream &) = delete;

    // Probes and opens the file at its data offset; false when it cannot be opened.
    bool OpenFile(const char *path);
    void CloseFile();
    bool FileOpen() const { return m_descriptor >= 0; }
    // Back to the start of the data, for a loop.
    void Rewind();
    // Up to n bytes of A-law at 8000 Hz; 0 at the end of the data.
    int32_t Read(uint8_t *buffer, int32_t n);

    const PlayFileInfo &Info() const { return m_info; }

    int32_t loop = 0;
    int32_t globalVolume = 0;
    std::atomic<int32_t> ownVolume{kNoVolume};
    CallbackRecord record;
    std::unique_ptr<uint8_t[]> refillBuffer;
    std::atomic<int32_t> mixerId{-1};
    uint8_t paused = 0;
    // Samples left to play: 0 no limit, 1 used up.
    int32_t budget = 0;
    // The mixer stream exists (or is being made): the slot is not free even once the file
    // has been closed at its end.
    bool streaming = false;

private:
    int32_t ReadRaw(uint8_t *buffer, int32_t n);
    int32_t ReadG729(uint8_t *buffer, int32_t n);
    int32_t ReadPicked(uint8_t *buffer, int32_t n);
    int32_t ReadConverted(uint8_t *buffer, int32_t n);
    // Reads up to count bytes of the data, no further than its length.
    int64_t ReadData(uint8_t *bytes, int64_t count);

    int m_descriptor = -1;
    // Made for each G.729 file, so that nothing of an earlier file is left in it.
    std::unique_ptr<CodecStream> m_codec;
    PlayFileInfo m_info;
    // Rates that are not a multiple of 8000 play through a converter at their own speed.
    std::unique_ptr<WaveConverter> m_converter;
    std::vector<uint8_t> m_scratch;
};

} // namespace voxtrel::audio
