/*
 * Reads a RIFF WAVE file into 16-bit samples, but only when its format chunk says linear PCM,
 * mono, 8000 Hz and 16 bits. It also writes samples behind the record-file header that
 * MakeRecordFileHeader builds.
 */
#include "tools/sound-card-peer/peer_wave_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "voxtrel/audio/record_file_header.h"

namespace {

uint32_t Read32(const std::vector<uint8_t> &bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

uint16_t Read16(const std::vector<uint8_t> &bytes, size_t at)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

} // namespace

std::optional<std::vector<int16_t>> ReadPcmWave(const std::string &path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input)
        return std::nullopt;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(input), {}};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    bool pcm = false;
    size_t at = 12;
    // Walks the chunks after the 12-byte RIFF header. A chunk whose stated size runs past the end
    // of the file rejects the whole file.
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Read32(bytes, at + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body)
            return std::nullopt;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            // 16-bit linear, mono, 8000 Hz only.
            pcm = Read16(bytes, body) == 1 && Read16(bytes, body + 2) == 1 &&
                  Read32(bytes, body + 4) == 8000 && Read16(bytes, body + 14) == 16;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The data chunk counts only if an acceptable fmt chunk came before it.
            if (!pcm)
                return std::nullopt;
            // An odd trailing byte is dropped, so a 9-byte chunk gives 4 samples.
            std::vector<int16_t> samples(size / 2);
            std::memcpy(samples.data(), bytes.data() + body, samples.size() * 2);
            return samples;
        }
        // Chunks are padded to an even length, so a 9-byte chunk is followed by one pad byte
        // before the next chunk.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

bool WritePcmWave(const std::string &path, const std::vector<int16_t> &samples)
{
    uint8_t header[voxtrel::audio::kImaHeaderBytes];
    const int64_t dataBytes = static_cast<int64_t>(samples.size()) * 2;
    // The returned length is the number of header bytes written before the samples.
    const int32_t length = voxtrel::audio::MakeRecordFileHeader(
        header, nullptr, voxtrel::audio::kRecordPcm16, dataBytes);
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char *>(header), length);
    output.write(reinterpret_cast<const char *>(samples.data()), dataBytes);
    // Returns false when opening or either write failed, because the stream's fail state stays
    // set.
    return static_cast<bool>(output);
}
