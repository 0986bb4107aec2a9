#pragma once

#include <cstdint>
#include <optional>

#include "voxtrel/support/regular_file.h"

namespace voxtrel {
class CodecStream;
}

namespace voxtrel::audio {

// The four record file formats, by the code that callers choose them with.
enum RecordFileFormat : int32_t {
    kRecordAlaw = 0,     // A-law bytes as recorded, RIFF tag 6
    kRecordPcm16 = 1,    // 16-bit linear, RIFF tag 1
    kRecordImaAdpcm = 2, // IMA ADPCM blocks of 256 bytes, RIFF tag 0x11 with a fact chunk
    kRecordG729 = 3,     // G.729 frames in blocks of 100 bytes behind 3-byte block headers
};

inline bool IsRecordFileFormat(int32_t code)
{
    return code >= kRecordAlaw && code <= kRecordG729;
}

inline constexpr int32_t kRecordSampleRate = 8000;
inline constexpr int32_t kRecordHeaderBytes = 44;
inline constexpr int32_t kImaHeaderBytes = 60;
inline constexpr int32_t kImaBlockBytes = 256;
inline constexpr int32_t kImaBlockSamples = 505;
inline constexpr int32_t kG729BlockBytes = 100;
inline constexpr uint8_t kHeaderPlaceholder = 0x55;

// Where the data starts in a file of the format.
int32_t RecordDataOffset(int32_t format);

// Fills `header` (room for kImaHeaderBytes) with the header of the format and returns its
// length. The data counter counts data bytes, and for G.729 the 8 kHz samples its frames hold.
// G.729 without a codec stream, and any unknown code, get the A-law RIFF header.
int32_t MakeRecordFileHeader(uint8_t *header, const CodecStream *codec, int32_t format,
                             int64_t counter);
// Writes that header at offset 0 of the open file; true when it was written whole.
bool WriteFileHeader(const CodecStream *codec, int descriptor, int32_t format, int64_t counter);

// What a record file of ours already holds, read from its header and its length.
struct ExistingRecording {
    int32_t format = kRecordAlaw;
    int64_t dataBytes = 0; // after the header; for G.729 the frame bytes without block headers
    int64_t samples = 0;   // 8 kHz samples the data holds
};

// The recording in `header` (the file's first bytes, `length` of them) for a file of
// `fileSize` bytes; nothing when it is not a consistent file of one of the four formats.
std::optional<ExistingRecording> ReadRecordFileHeader(const uint8_t *header, int64_t length,
                                                      int64_t fileSize);
// The same read from an open file.
std::optional<ExistingRecording> ReadRecordFile(int descriptor);

// The file position after `frameBytes` bytes of G.729 frames, block headers included.
int64_t G729FilePosition(int64_t frameBytes);

} // namespace voxtrel::audio
