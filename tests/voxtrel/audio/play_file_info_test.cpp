// The play file probe on headers of every layout it meets: where the data lies, how long it
// is, and which files are played as raw A-law instead.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "voxtrel/audio/play_file_info.h"

namespace {

namespace fs = std::filesystem;
using namespace voxtrel::audio;
using Bytes = std::vector<uint8_t>;

void Append(Bytes &bytes, const std::string &text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Writes the low 16 bits little-endian; the casts drop any higher bits.
void Append16(Bytes &bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Writes 32 bits little-endian as two 16-bit halves, low half first.
void Append32(Bytes &bytes, uint32_t value)
{
    Append16(bytes, value & 0xFFFF);
    Append16(bytes, value >> 16);
}

// RIFF WAVE with a 16-byte fmt chunk, the chunks given, then `data` bytes of data.
Bytes Wave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const Bytes &chunks,
           uint32_t data)
{
    Bytes file;
    Append(file, "RIFF");
    // The RIFF size field is left zero.
    Append32(file, 0);
    Append(file, "WAVEfmt ");
    Append32(file, 16);
    Append16(file, tag);
    Append16(file, channels);
    Append32(file, rate);
    // The byte rate and block align follow from the other fields: 16000 Hz, 2 channels and 16 bits
    // give 64000 bytes per second and a block of 4.
    Append32(file, rate * channels * bits / 8);
    Append16(file, channels * bits / 8);
    Append16(file, bits);
    file.insert(file.end(), chunks.begin(), chunks.end());
    // With no extra chunks the data starts at 12 + 24 + 8 = 44.
    Append(file, "data");
    Append32(file, data);
    file.resize(file.size() + data, 0x11);
    return file;
}

Bytes Chunk(const std::string &id, uint32_t size)
{
    Bytes chunk;
    Append(chunk, id);
    Append32(chunk, size);
    // An odd size gets one pad byte: LIST of 27 takes 8 + 28 = 36 bytes, so the data begins at 44
    // + 36 = 80. A fact chunk of 4 takes 12 bytes, giving 56.
    chunk.resize(chunk.size() + size + (size & 1), 0);
    return chunk;
}

class PlayFileProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name includes the process id, so concurrent test runs write to different files.
        m_path = fs::temp_directory_path() / ("voxtrel-probe-" + std::to_string(getpid()));
    }
    void TearDown() override { fs::remove(m_path); }
    bool Probe(const Bytes &file, PlayFileInfo &info)
    {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the probe opens the path.
        std::ofstream(m_path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        return ProbePlayFile(m_path.c_str(), info);
    }

    fs::path m_path;
};

TEST_F(PlayFileProbe, FindsTheDataBehindOtherChunks)
{
    struct Case {
        const char *name;
        Bytes file;
        bool supported;
        uint16_t kind;
        int64_t offset;
        int64_t length;
        int64_t seconds;
    };
    Bytes noData = Wave(6, 1, 8000, 8, {}, 0);
    // Offset 36 is the id of the data chunk; renaming it leaves a file with no data chunk.
    std::memcpy(noData.data() + 36, "junk", 4);
    // For supported files the duration is the data length over the byte rate, e.g. 16000 / 8000 =
    // 2. For refused files the probe reports raw A-law at offset 44, a length equal to the whole
    // file (1000 + 44 = 1044) and 0 seconds.
    const Case cases[] = {
        {"plain A-law", Wave(6, 1, 8000, 8, {}, 16000), true, kPlayWaveAlaw, 44, 16000, 2},
        {"a fact chunk", Wave(6, 1, 8000, 8, Chunk("fact", 4), 8000), true, kPlayWaveAlaw, 56,
         8000, 1},
        {"a LIST chunk of odd size and its pad byte", Wave(1, 2, 16000, 16, Chunk("LIST", 27),
                                                          64000),
         true, kPlayWavePcm, 80, 64000, 1},
        {"the full 32-bit rate", Wave(1, 1, 96000, 16, {}, 192000), true, kPlayWavePcm, 44,
         192000, 1},
        {"a rate above 192000", Wave(1, 1, 256000, 16, {}, 1000), false, kPlayRawAlaw, 44, 1044,
         0},
        {"4-bit samples", Wave(0x11, 1, 8000, 4, {}, 1000), false, kPlayRawAlaw, 44, 1044, 0},
        {"three channels", Wave(1, 3, 8000, 16, {}, 6000), false, kPlayRawAlaw, 44, 6044, 0},
        {"no data chunk", noData, false, kPlayRawAlaw, 44, 44, 0},
        {"not a wave", Chunk("RIFF", 40), false, kPlayRawAlaw, 44, 48, 0},
    };
    for (const Case &probe : cases) {
        SCOPED_TRACE(probe.name);
        PlayFileInfo info;
        EXPECT_EQ(Probe(probe.file, info), probe.supported);
        EXPECT_EQ(info.kind, probe.kind);
        EXPECT_EQ(info.dataOffset, probe.offset);
        EXPECT_EQ(info.dataLength, probe.length);
        EXPECT_EQ(info.durationSeconds, probe.seconds);
        EXPECT_EQ(info.fileSize, static_cast<int64_t>(probe.file.size()));
    }
}

TEST_F(PlayFileProbe, G729AndShortAndMissingFiles)
{
    // A 44-byte header that starts with this signature. Bytes 40 and 41 hold 16000 little-endian,
    // which at 8000 Hz is 2 seconds.
    Bytes g729(44, 0);
    std::memcpy(g729.data(), "WAVEFMTPELONIX", 14);
    g729[17] = 0x01;
    g729[40] = 0x80;
    g729[41] = 0x3E; // 16000 samples
    PlayFileInfo info;
    EXPECT_TRUE(Probe(g729, info));
    EXPECT_EQ(info.kind, kPlayG729);
    EXPECT_EQ(info.sampleRate, 8000u);
    EXPECT_EQ(info.durationSeconds, 2);

    // 43 bytes cannot hold a 44-byte header, so the probe fails and treats all 43 bytes as raw
    // A-law.
    EXPECT_FALSE(Probe(Bytes(43, 0x20), info));
    EXPECT_EQ(info.kind, kPlayRawAlaw);
    EXPECT_EQ(info.dataLength, 43);

    // A missing path reports a file size of 0; a null path is refused as well.
    EXPECT_FALSE(ProbePlayFile("/nonexistent/voxtrel.wav", info));
    EXPECT_EQ(info.fileSize, 0);
    EXPECT_FALSE(ProbePlayFile(static_cast<const char *>(nullptr), info));
}

} // namespace
