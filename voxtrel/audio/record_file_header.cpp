/*
 * Builds and reads the headers of recording files: a plain RIFF header for A-law and 16-bit PCM, a
 * longer RIFF header with a fact chunk for IMA ADPCM, and a G.729 header written by CodecStream.
 * MakeRecordFileHeader picks the writer by format, and WriteFileHeader rewrites the header at the
 * start of an open file from the byte counter. ReadRecordFile and ReadRecordFileHeader go the
 * other way, deriving the format, data bytes and sample count from the header and the file size.
 * RecordDataOffset and G729FilePosition say where data bytes lie in the file.
 */
#include "voxtrel/audio/record_file_header.h"

#include "voxtrel/codecs/codec_stream.h"
#include "voxtrel/codecs/wave_format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace voxtrel::audio {

namespace {

constexpr int32_t kRiffFmtBytes = 16;
constexpr int32_t kImaFmtBytes = 20;
// Largest value a size field takes; larger counts are written as this limit and negative ones as
// 0.
constexpr int64_t kMaximumChunk = 0xFFFFFFFFLL - kImaHeaderBytes;

// RIFF fields are little-endian: the low byte comes first.
void Put16(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t *at, uint32_t value)
{
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

uint32_t Get16(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0] | (at[1] << 8));
}

uint32_t Get32(const uint8_t *at)
{
    return Get16(at) | (Get16(at + 2) << 16);
}

bool TagIs(const uint8_t *at, const char *tag)
{
    return std::memcmp(at, tag, 4) == 0;
}

uint32_t Chunk(int64_t value)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, kMaximumChunk));
}

int32_t MakeRiffHeader(uint8_t *header, int32_t format, int64_t counter)
{
    // Every format other than kRecordPcm16 gets an A-law header, including G.729 without a codec.
    const bool pcm = format == kRecordPcm16;
    uint16_t tag = WaveTagAlaw;
    if (pcm)
        tag = WaveTagPcm;
    std::memcpy(header, "RIFF", 4);
    // The RIFF size counts the 36 header bytes after this field plus the data, e.g. 8000 data
    // bytes give 8036.
    Put32(header + 4, Chunk(counter + 36));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, kRiffFmtBytes);
    Put16(header + 20, tag);
    Put16(header + 22, 1);
    Put32(header + 24, kRecordSampleRate);
    // Bytes a second: twice the sample rate for 16-bit PCM, the rate itself for 8-bit A-law.
    Put32(header + 28, pcm ? 2 * kRecordSampleRate : kRecordSampleRate);
    Put16(header + 32, pcm ? 2 : 1);
    Put16(header + 34, pcm ? 16 : 8);
    std::memcpy(header + 36, "data", 4);
    Put32(header + 40, Chunk(counter));
    return kRecordHeaderBytes;
}

// RIFF, fmt with the samples per block, fact with the sample count, data.
int32_t MakeImaHeader(uint8_t *header, int64_t dataBytes)
{
    // Only whole blocks count toward the fact chunk's sample count; a trailing partial block adds
    // none.
    const int64_t samples = dataBytes / kImaBlockBytes * kImaBlockSamples;
    std::memcpy(header, "RIFF", 4);
    Put32(header + 4, Chunk(dataBytes + kImaHeaderBytes - 8));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, kImaFmtBytes);
    Put16(header + 20, WaveTagImaAdpcm);
    Put16(header + 22, 1);
    Put32(header + 24, kRecordSampleRate);
    Put32(header + 28, kRecordSampleRate * kImaBlockBytes / kImaBlockSamples);
    Put16(header + 32, kImaBlockBytes);
    Put16(header + 34, 4);
    // The format's two extra bytes, which hold the samples per block.
    Put16(header + 36, 2);
    Put16(header + 38, kImaBlockSamples);
    std::memcpy(header + 40, "fact", 4);
    Put32(header + 44, 4);
    Put32(header + 48, Chunk(samples));
    std::memcpy(header + 52, "data", 4);
    Put32(header + 56, Chunk(dataBytes));
    return kImaHeaderBytes;
}

std::optional<ExistingRecording> ReadRiff(const uint8_t *header, int64_t length,
                                         int64_t fileSize)
{
    // Only mono files at the record rate are accepted.
    if (!TagIs(header, "RIFF") || !TagIs(header + 8, "WAVE") || !TagIs(header + 12, "fmt ")
        || Get16(header + 22) != 1 || Get32(header + 24) != kRecordSampleRate)
        return std::nullopt;
    const uint32_t fmtBytes = Get32(header + 16);
    const uint32_t tag = Get16(header + 20);
    const uint32_t bits = Get16(header + 34);
    ExistingRecording recording;
    if (fmtBytes == kRiffFmtBytes && TagIs(header + 36, "data")) {
        // The data size comes from the file size, not the header's size fields, so a file whose
        // header was never rewritten still reads whole.
        recording.dataBytes = fileSize - kRecordHeaderBytes;
        if (tag == WaveTagAlaw && bits == 8) {
            recording.format = kRecordAlaw;
            recording.samples = recording.dataBytes;
            return recording;
        }
        // A PCM body of odd length is refused.
        if (tag == WaveTagPcm && bits == 16 && recording.dataBytes % 2 == 0) {
            recording.format = kRecordPcm16;
            recording.samples = recording.dataBytes / 2;
            return recording;
        }
        return std::nullopt;
    }
    // length is the number of bytes read; the IMA fields lie past the plain header and are checked
    // only when the read covered the whole IMA header.
    if (length >= kImaHeaderBytes && fmtBytes == kImaFmtBytes && tag == WaveTagImaAdpcm
        && bits == 4
        && Get16(header + 32) == kImaBlockBytes && Get16(header + 36) == 2
        && Get16(header + 38) == kImaBlockSamples && TagIs(header + 40, "fact")
        && Get32(header + 44) == 4 && TagIs(header + 52, "data")
        && fileSize >= kImaHeaderBytes && (fileSize - kImaHeaderBytes) % kImaBlockBytes == 0) {
        recording.format = kRecordImaAdpcm;
        recording.dataBytes = fileSize - kImaHeaderBytes;
        recording.samples = recording.dataBytes / kImaBlockBytes * kImaBlockSamples;
        return recording;
    }
    return std::nullopt;
}

// The body is one block header, then frames with a block header after every 100 bytes.
std::optional<ExistingRecording> ReadG729(int64_t fileSize)
{
    // The file header and the first block header come before any frame bytes; a file shorter than
    // both is refused.
    const int64_t body = fileSize - kRecordHeaderBytes - CodecStream::BlockHeaderBytes;
    if (body < 0)
        return std::nullopt;
    const int64_t blockWithHeader = kG729BlockBytes + CodecStream::BlockHeaderBytes;
    const int64_t rest = body % blockWithHeader;
    // What follows the last full block and its header must be whole frames and shorter than a
    // block, since a full block would be followed by another block header.
    if (rest % CodecStream::FrameBytes != 0 || rest >= kG729BlockBytes)
        return std::nullopt;
    ExistingRecording recording;
    recording.format = kRecordG729;
    // E.g. two full blocks with headers plus three frames give 2 × kG729BlockBytes + 3 ×
    // FrameBytes data bytes.
    recording.dataBytes = body / blockWithHeader * kG729BlockBytes + rest;
    recording.samples = recording.dataBytes / CodecStream::FrameBytes * CodecStream::FrameSamples;
    return recording;
}

} // namespace

int32_t RecordDataOffset(int32_t format)
{
    return format == kRecordImaAdpcm ? kImaHeaderBytes : kRecordHeaderBytes;
}

int32_t MakeRecordFileHeader(uint8_t *header, const CodecStream *codec, int32_t format,
                             int64_t counter)
{
    if (format == kRecordImaAdpcm)
        return MakeImaHeader(header, counter);
    // Without a codec, G.729 falls through to MakeRiffHeader and gets an A-law header.
    if (format == kRecordG729 && codec != nullptr) {
        std::memset(header, 0, kRecordHeaderBytes);
        CodecStream::WriteG729Header(header, kRecordHeaderBytes, 0,
                                     static_cast<int32_t>(Chunk(counter)));
        return kRecordHeaderBytes;
    }
    return MakeRiffHeader(header, format, counter);
}

bool WriteFileHeader(const CodecStream *codec, int descriptor, int32_t format, int64_t counter)
{
    // Sized for the IMA header, the longest that MakeRecordFileHeader writes.
    uint8_t header[kImaHeaderBytes] = {};
    const int32_t length = MakeRecordFileHeader(header, codec, format, counter);
    // The header is rewritten in place at offset 0, and the file position is left just after it.
    if (lseek(descriptor, 0, SEEK_SET) != 0)
        return false;
    return WriteAll(descriptor, header, length) == length;
}

std::optional<ExistingRecording> ReadRecordFileHeader(const uint8_t *header, int64_t length,
                                                      int64_t fileSize)
{
    if (header == nullptr || length < kRecordHeaderBytes || fileSize < kRecordHeaderBytes)
        return std::nullopt;
    // A G.729 header is tried first, and anything else goes to the RIFF checks.
    if (CodecStream::ReadG729Header(header, static_cast<int32_t>(kRecordHeaderBytes)) >= 0)
        return ReadG729(fileSize);
    return ReadRiff(header, length, fileSize);
}

std::optional<ExistingRecording> ReadRecordFile(int descriptor)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    uint8_t header[kImaHeaderBytes] = {};
    if (lseek(descriptor, 0, SEEK_SET) != 0)
        return std::nullopt;
    // A short file yields a smaller length, which the readers check, and the zeroed buffer fills
    // the rest.
    const int64_t length = ReadAll(descriptor, header, kImaHeaderBytes);
    return ReadRecordFileHeader(header, length, status.st_size);
}

int64_t G729FilePosition(int64_t frameBytes)
{
    // One block header follows the file header, and another follows every kG729BlockBytes frame
    // bytes; with blocks of 100 bytes, frame byte 250 lies after three block headers in all.
    return kRecordHeaderBytes + CodecStream::BlockHeaderBytes + frameBytes
        + frameBytes / kG729BlockBytes * CodecStream::BlockHeaderBytes;
}

} // namespace voxtrel::audio
