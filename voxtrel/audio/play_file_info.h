#pragma once

#include <cstdint>

namespace voxtrel::audio {

// What a play file holds, as the probe found it.
enum PlayFileKind : uint16_t {
    kPlayRawAlaw = 0,   // any other content: A-law bytes after the first 44
    kPlayWavePcm = 2,   // RIFF WAVE with a format tag other than A-law
    kPlayWaveAlaw = 3,  // RIFF WAVE A-law
    kPlayG729 = 4,      // the library's own G.729 file
};

inline constexpr int64_t kPlayDefaultDataOffset = 44;
inline constexpr uint32_t kPlayMinimumRate = 8000;
inline constexpr uint32_t kPlayMaximumRate = 192000;
inline constexpr uint32_t kPlayOutputRate = 8000;

struct PlayFileInfo {
    uint16_t kind = kPlayRawAlaw;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t channels = 0;
    int64_t durationSeconds = 0;
    int64_t fileSize = 0;
    int64_t dataLength = 0;
    int64_t bytesRead = 0;
    uint16_t formatTag = 0;
    int64_t dataOffset = kPlayDefaultDataOffset;
};

// Fills `info` from the open file; true when it is a G.729 file or a RIFF WAVE file whose
// data can be played. Either way the info says how to play the file. Moves the position.
bool ProbePlayFile(int descriptor, PlayFileInfo &info);
// The same for a path; a file that cannot be opened has size 0 and is not supported.
bool ProbePlayFile(const char *path, PlayFileInfo &info);

} // namespace voxtrel::audio
