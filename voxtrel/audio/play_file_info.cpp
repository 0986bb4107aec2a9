/*
 * Works out how a play file should be played. ProbePlayFile reads up to the first 58 bytes, tries
 * the G.729 header first, then a RIFF WAVE header, and FindDataChunk walks the WAVE chunks to
 * locate the data. Anything else, or a WAVE file that PlayableWave rejects, is described as raw
 * A-law at 8000 Hz.
 */
#include "voxtrel/audio/play_file_info.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "voxtrel/audio/record_file_header.h"
#include "voxtrel/codecs/codec_stream.h"
#include "voxtrel/codecs/wave_format.h"
#include "voxtrel/support/regular_file.h"

namespace voxtrel::audio {

namespace {

constexpr int64_t kProbeBytes = 58;
constexpr int64_t kMinimumHeader = 44;
constexpr int64_t kFormatOffset = 20;
constexpr int64_t kFirstChunk = 12;
constexpr int64_t kChunkHeaderBytes = 8;
// A wave file has a handful of chunks before its data; a file with more is not played as one.
constexpr int kMaximumChunks = 256;

uint32_t Get32(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8)
        | (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

bool ReadAt(int descriptor, int64_t offset, uint8_t *bytes, int64_t count)
{
    // True only when the seek lands exactly and every requested byte is read.
    return lseek(descriptor, offset, SEEK_SET) == offset
        && ReadAll(descriptor, bytes, count) == count;
}

// Walks the chunks after "WAVE" to "data": its offset and length inside the file.
bool FindDataChunk(int descriptor, PlayFileInfo &info)
{
    // Chunks start after the 12-byte "RIFF", size and "WAVE" header. With a 16-byte fmt chunk at
    // 12, the next chunk is at 12 + 8 + 16 = 36, and a data chunk there has its body at 44.
    int64_t position = kFirstChunk;
    for (int chunk = 0; chunk < kMaximumChunks; ++chunk) {
        uint8_t header[kChunkHeaderBytes];
        // A chunk header that would run past the end of the file ends the walk without finding
        // data.
        if (position + kChunkHeaderBytes > info.fileSize
            || !ReadAt(descriptor, position, header, kChunkHeaderBytes))
            return false;
        // The first four bytes of a chunk header are its id, and the next four are its
        // little-endian body size.
        const int64_t size = Get32(header + 4);
        const int64_t body = position + kChunkHeaderBytes;
        if (std::memcmp(header, "data", 4) == 0) {
            info.dataOffset = body;
            // A data size larger than the file holds is cut to the rest of the file.
            info.dataLength = std::min(size, info.fileSize - body);
            return true;
        }
        // Chunks keep even sizes: an odd one is followed by a pad byte.
        position = body + size + (size & 1);
    }
    return false;
}

bool PlayableWave(const PlayFileInfo &info)
{
    return (info.channels == 1 || info.channels == 2)
        && (info.bitsPerSample == 8 || info.bitsPerSample == 16)
        && info.sampleRate >= kPlayMinimumRate && info.sampleRate <= kPlayMaximumRate;
}

bool ProbeWave(int descriptor, const uint8_t *head, PlayFileInfo &info)
{
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0
        || std::memcmp(head + 12, "fmt", 3) != 0)
        return false;
    // The format fields start at 20, just after the fmt chunk's 8-byte header.
    const WaveFormat format = ReadWaveFormat(head + kFormatOffset);
    info.formatTag = format.formatTag;
    info.kind = format.formatTag == WaveTagAlaw ? kPlayWaveAlaw : kPlayWavePcm;
    info.channels = format.channels;
    info.sampleRate = format.samplesPerSecond;
    info.bitsPerSample = format.bitsPerSample;
    // PlayableWave must pass before the division below, because it keeps the channels, bytes per
    // sample and rate above zero.
    if (!FindDataChunk(descriptor, info) || !PlayableWave(info))
        return false;
    const int64_t bytesPerSecond =
        int64_t{info.channels} * (info.bitsPerSample / 8) * info.sampleRate;
    // The duration is in whole seconds, truncated. For example, 16-bit stereo at 44100 Hz is
    // 176400 bytes a second, so 1764000 data bytes last 10 seconds.
    info.durationSeconds = info.dataLength / bytesPerSecond;
    return true;
}

} // namespace

bool ProbePlayFile(int descriptor, PlayFileInfo &info)
{
    info = PlayFileInfo();
    const off_t end = lseek(descriptor, 0, SEEK_END);
    // A failed seek or an empty file gives size 0, and then no bytes are read.
    info.fileSize = end > 0 ? end : 0;
    uint8_t head[kProbeBytes] = {};
    const int64_t got = lseek(descriptor, 0, SEEK_SET) == 0
        ? ReadAll(descriptor, head, std::min(kProbeBytes, info.fileSize))
        : 0;
    bool supported = false;
    // Fewer than 44 bytes cannot hold a WAVE header, so such a file is treated as raw.
    if (got >= kMinimumHeader) {
        const int32_t samples = CodecStream::ReadG729Header(head, static_cast<int32_t>(got));
        if (samples != -1) {
            info.kind = kPlayG729;
            info.channels = 1;
            info.bitsPerSample = 8;
            info.sampleRate = kPlayOutputRate;
            info.durationSeconds = static_cast<uint32_t>(samples) / kPlayOutputRate;
            return true;
        }
        supported = ProbeWave(descriptor, head, info);
    }
    if (!supported) {
        // Played as A-law from the data offset to the end of the file.
        info.kind = kPlayRawAlaw;
        // Fields the wave probe set before it failed, such as channels or a found data offset, are
        // left as they were.
        info.dataLength = info.fileSize;
        info.durationSeconds = info.fileSize / kPlayOutputRate;
        info.sampleRate = kPlayOutputRate;
    }
    return supported;
}

bool ProbePlayFile(const char *path, PlayFileInfo &info)
{
    info = PlayFileInfo();
    if (path == nullptr)
        return false;
    const FileDescriptor file = OpenRegularFile(path, O_RDONLY);
    return file.Valid() && ProbePlayFile(file.Get(), info);
}

} // namespace voxtrel::audio
