// The record file writer, the record data sink and the two file utilities, on files of a
// private folder; sox reads what they write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/voxtrel/audio/child_process.h"
#include "tests/voxtrel/audio/guarded_bytes.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/audio/record_data_sink.h"
#include "voxtrel/audio/record_file_header.h"
#include "voxtrel/audio/record_file_tools.h"
#include "voxtrel/audio/record_file_writer.h"
#include "voxtrel/codecs/g711.h"
#include "voxtrel/codecs/gain.h"

namespace {

namespace fs = std::filesystem;
using namespace voxtrel::audio;
using Bytes = std::vector<uint8_t>;

// The byte the tests expect wherever the writer pads or overwrites A-law data; Recorded never
// produces it, so any kPad byte in a data region can only come from the writer.
constexpr uint8_t kPad = 0x55;
// Bytes handed to WriteBlock per call; 16000 bytes go as 166 full blocks and a last one of 64, so
// short final blocks are exercised too.
constexpr int32_t kBlock = 96;

// Reads the whole file into memory; a file that cannot be opened reads as an empty vector, which
// the size assertions then catch.
Bytes ReadBytes(const fs::path &file)
{
    std::ifstream input(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file, so it can plant foreign or damaged files for the writer and
// utilities to meet.
void WriteBytes(const fs::path &file, const Bytes &bytes)
{
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<long>(bytes.size()));
}

// Copies the raw bytes into the integer, which matches the file's little-endian field on a
// little-endian host; the caller must keep at + 4 within the vector.
uint32_t Little32(const Bytes &bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

uint16_t Little16(const Bytes &bytes, size_t at)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

// A-law that never repeats within a recording and never holds the pad value.
Bytes Recorded(size_t count, uint32_t seed = 7)
{
    // The same seed always gives the same bytes, which AppendedFilesReadWhole relies on to rebuild
    // both recordings after writing them.
    Bytes bytes(count);
    for (uint8_t &byte : bytes) {
        // A linear congruential step; the byte taken is bits 16 to 23 of the new state.
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(seed >> 16);
        // Moves the pad value to a neighbour so padding stays recognisable in every comparison.
        if (byte == kPad)
            byte = 0x56;
    }
    return bytes;
}

// What sox makes of a wave file: its sample count, or -1 when it cannot read it.
long SoxSamples(const fs::path &file)
{
    // soxi -s prints the sample count; its error output is dropped, and the path is single-quoted
    // so the folder name passes the shell as one word.
    FILE *pipe = popen(("soxi -s '" + file.string() + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    long samples = -1;
    if (std::fscanf(pipe, "%ld", &samples) != 1)
        samples = -1;
    // A nonzero exit status also gives -1, even when a number was read.
    return pclose(pipe) == 0 ? samples : -1;
}

class RecordFiles : public ::testing::Test {
public:
    void SetUp() override
    {
        // A table row's name holds a slash; the folder stays one level under the temp folder.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name looks like Hold/AlawPaddedAtStop; with the slash left in,
        // the path would gain a nested folder.
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id keeps concurrent test runs out of each other's folders.
        m_folder = fs::temp_directory_path()
            / ("voxtrel-record-" + std::to_string(getpid()) + "-" + name);
        // Clears anything an earlier run left under the same name before the folder is made again.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path File(const std::string &name) const { return m_folder / name; }
    // SetCurrentFormat must accept the format (1); StartRecording then returns the slot index (0
    // to 2 in these tests) or a negative error such as -2 or -3.
    int Start(const std::string &name, int format, int append = 0)
    {
        EXPECT_EQ(m_writer.SetCurrentFormat(format), 1);
        return m_writer.StartRecording(File(name).c_str(), append);
    }
    // Hands the bytes to the writer in blocks of the box.
    void Feed(const Bytes &alaw)
    {
        for (size_t at = 0; at < alaw.size(); at += kBlock) {
            // The last block may be short: 800 bytes go as eight blocks of 96 and one of 32.
            const auto count = static_cast<int32_t>(std::min<size_t>(kBlock, alaw.size() - at));
            m_writer.WriteBlock(alaw.data() + at, nullptr, count);
        }
    }

    fs::path m_folder;
    // One writer with up to three slots, fresh for each test, so no recording carries over between
    // tests.
    RecordFileWriter m_writer;
};

// The edge cases of recording, delivery and the file utilities, one row each.
struct EdgeCase {
    const char *name;
    std::function<void(RecordFiles &)> check;
};

// Lets googletest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const EdgeCase &edgeCase, std::ostream *out)
{
    *out << edgeCase.name;
}

class RecordEdgeCases : public RecordFiles, public ::testing::WithParamInterface<EdgeCase> {
};

TEST_P(RecordEdgeCases, Hold)
{
    // Hands the fixture itself to the row, so rows can use Start, Feed, File and m_writer.
    GetParam().check(*this);
}

// Checks the 44-byte header of a mono 8 kHz A-law wave file whose data chunk holds dataLength
// bytes; ASSERT_GE returns only from this helper.
void ExpectAlawHeader(const Bytes &file, uint32_t dataLength)
{
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data, e.g.
    // 20036 for 20000 data bytes.
    EXPECT_EQ(Little32(file, 4), dataLength + 36);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Little32(file, 16), 16u);
    // Format tag 6 is A-law in the wave format; one channel at 8000 samples a second, 8000 bytes a
    // second, 1-byte frames of 8 bits.
    EXPECT_EQ(Little16(file, 20), 6);
    EXPECT_EQ(Little16(file, 22), 1);
    EXPECT_EQ(Little32(file, 24), 8000u);
    EXPECT_EQ(Little32(file, 28), 8000u);
    EXPECT_EQ(Little16(file, 32), 1);
    EXPECT_EQ(Little16(file, 34), 8);
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
    EXPECT_EQ(Little32(file, 40), dataLength);
}

// True when every byte in the half-open range [from, to) is the pad value.
bool AllPad(const Bytes &file, size_t from, size_t to)
{
    return std::all_of(file.begin() + static_cast<long>(from),
                       file.begin() + static_cast<long>(to), [](uint8_t b) { return b == kPad; });
}

// Copies of what each callback received; users records the user values in call order across both
// callbacks.
struct Delivered {
    std::vector<Bytes> first;
    std::vector<Bytes> second;
    std::vector<int32_t> users;
};

// The callbacks are plain function pointers with no context argument, so this global routes them
// to the row's Delivered; it is set only while that row runs.
Delivered *g_delivered = nullptr;

void FirstCallback(int user, const char *data, int count)
{
    g_delivered->first.emplace_back(data, data + count);
    g_delivered->users.push_back(user);
}

void SecondCallback(RecordDataBlock *block)
{
    g_delivered->second.emplace_back(block->data, block->data + block->count);
    g_delivered->users.push_back(block->user);
}

const EdgeCase kEdgeCases[] = {
    {"AlawPaddedAtStop",
     [](RecordFiles &t) {
         // Two seconds of speech at 8000 bytes a second.
         const Bytes speech = Recorded(16000);
         ASSERT_EQ(t.Start("a.wav", kRecordAlaw), 0);
         t.Feed(speech);
         // With a tail of 0 all 16000 speech bytes stay and the stop appends 4000 pad bytes;
         // StopFile returns 2, the whole seconds of speech kept.
         EXPECT_EQ(t.m_writer.StopFile(0, 0), 2);
         const Bytes file = ReadBytes(t.File("a.wav"));
         ASSERT_EQ(file.size(), 44u + 20000u);
         ExpectAlawHeader(file, 20000);
         EXPECT_TRUE(std::equal(speech.begin(), speech.end(), file.begin() + 44));
         EXPECT_TRUE(AllPad(file, 44 + 16000, file.size()));
     }},
    {"AlawTrimmedByTheTail",
     [](RecordFiles &t) {
         const Bytes speech = Recorded(16000);
         ASSERT_EQ(t.Start("a.wav", kRecordAlaw), 0);
         t.Feed(speech);
         // The last 4000 speech bytes are overwritten with pad rather than cut, so the data stays
         // 16000 bytes with 12000 of speech; 12000 / 8000 rounds down to 1.
         EXPECT_EQ(t.m_writer.StopFile(0, 4000), 1);
         const Bytes file = ReadBytes(t.File("a.wav"));
         ASSERT_EQ(file.size(), 44u + 16000u);
         ExpectAlawHeader(file, 16000);
         EXPECT_TRUE(std::equal(speech.begin(), speech.begin() + 12000, file.begin() + 44));
         EXPECT_TRUE(AllPad(file, 44 + 12000, file.size()));
     }},
    {"TailLongerThanTheData",
     [](RecordFiles &t) {
         ASSERT_EQ(t.Start("a.wav", kRecordAlaw), 0);
         t.Feed(Recorded(16000));
         // A tail beyond the 16000 bytes overwrites all of them with pad and appends nothing; no
         // speech is kept, so the stop returns 0.
         EXPECT_EQ(t.m_writer.StopFile(0, 50000), 0);
         const Bytes file = ReadBytes(t.File("a.wav"));
         ASSERT_EQ(file.size(), 44u + 16000u);
         ExpectAlawHeader(file, 16000);
         EXPECT_TRUE(AllPad(file, 44, file.size()));
     }},
    {"OneOfTwoSlots",
     [](RecordFiles &t) {
         const Bytes first = Recorded(8000, 1);
         const Bytes second = Recorded(8000, 2);
         ASSERT_EQ(t.Start("a.wav", kRecordAlaw), 0);
         // The second start takes slot 1, and both slots receive the first 8000 bytes.
         ASSERT_EQ(t.Start("b.wav", kRecordAlaw), 1);
         t.Feed(first);
         // Slot 0 ends with 8000 speech and 4000 pad bytes, while slot 1 keeps recording the
         // second batch.
         EXPECT_EQ(t.m_writer.StopFile(0, 0), 1);
         t.Feed(second);
         // Slot 1 holds 16000 bytes, first and second batch, with its last 4000 overwritten: 12000
         // kept, 1 second.
         EXPECT_EQ(t.m_writer.StopFile(1, 4000), 1);
         const Bytes a = ReadBytes(t.File("a.wav"));
         const Bytes b = ReadBytes(t.File("b.wav"));
         ASSERT_EQ(a.size(), 44u + 12000u);
         ExpectAlawHeader(a, 12000);
         EXPECT_TRUE(std::equal(first.begin(), first.end(), a.begin() + 44));
         ASSERT_EQ(b.size(), 44u + 16000u);
         ExpectAlawHeader(b, 16000);
         EXPECT_TRUE(std::equal(first.begin(), first.end(), b.begin() + 44));
         EXPECT_TRUE(std::equal(second.begin(), second.begin() + 4000, b.begin() + 44 + 8000));
         EXPECT_TRUE(AllPad(b, 44 + 12000, b.size()));
     }},
    {"G729OfEightHundredSamples",
     [](RecordFiles &t) {
         ASSERT_EQ(t.Start("g.729", kRecordG729), 0);
         t.Feed(Recorded(800));
         EXPECT_EQ(t.m_writer.StopFile(0, 0), 0);
         const Bytes file = ReadBytes(t.File("g.729"));
         // 800 samples and the 4000 of the stop: 60 frames in 6 blocks, each closed by a
         // block header.
         ASSERT_EQ(file.size(), 44u + 3u + 6u * 103u);
         EXPECT_EQ(std::string(file.begin(), file.begin() + 14), "WAVEFMTPELONIX");
         EXPECT_EQ(file[16], 0x10);
         EXPECT_EQ(file[17], 0x01);
         // The field at offset 40 counts samples here, not bytes: 800 plus 4000.
         EXPECT_EQ(Little32(file, 40), 4800u);
         const Bytes blockHeader{0x6B, 0x21, 0x64};
         // Checks the 3 bytes at 44 and after each block: 7 places from 44 to 662 in a 665-byte
         // file.
         for (size_t at = 44; at < file.size(); at += 103)
             EXPECT_EQ(Bytes(file.begin() + static_cast<long>(at),
                             file.begin() + static_cast<long>(at + 3)),
                       blockHeader)
                 << at;
     }},
    {"FourthStartStopsAllThree",
     [](RecordFiles &t) {
         for (int slot = 0; slot < 3; ++slot)
             ASSERT_EQ(t.Start("s" + std::to_string(slot) + ".wav", kRecordAlaw), slot);
         t.Feed(Recorded(800));
         // With all three slots busy, a fourth start stops all three and takes slot 0; each
         // stopped file holds its 800 bytes and 4000 pad.
         EXPECT_EQ(t.Start("fourth.wav", kRecordAlaw), 0);
         for (int slot = 0; slot < 3; ++slot) {
             const Bytes file = ReadBytes(t.File("s" + std::to_string(slot) + ".wav"));
             ASSERT_EQ(file.size(), 44u + 4800u);
             ExpectAlawHeader(file, 4800);
         }
         EXPECT_EQ(t.m_writer.Path(0), t.File("fourth.wav").string());
         // Slot 1 is left without a path once the three earlier recordings were stopped.
         EXPECT_EQ(t.m_writer.Path(1), "");
     }},
    {"WindowRegistration",
     [](RecordFiles &) {
         RecordDataSink sink;
         TvHostWindow windows[6] = {};
         // Null is refused; a window already registered is refused; five distinct windows fit and
         // a sixth is refused until one is unregistered.
         EXPECT_EQ(sink.RegisterWindow(nullptr), 0);
         EXPECT_EQ(sink.RegisterWindow(&windows[0]), 1);
         EXPECT_EQ(sink.RegisterWindow(&windows[0]), 0);
         for (int i = 1; i < 5; ++i)
             EXPECT_EQ(sink.RegisterWindow(&windows[i]), 1);
         EXPECT_EQ(sink.RegisterWindow(&windows[5]), 0);
         EXPECT_EQ(sink.UnregisterWindow(&windows[2]), 1);
         EXPECT_EQ(sink.UnregisterWindow(&windows[2]), 0);
         EXPECT_EQ(sink.RegisterWindow(&windows[5]), 1);
     }},
    {"FileVolumeAtHundredChangesNothing",
     [](RecordFiles &t) {
         ASSERT_EQ(t.Start("a.wav", kRecordAlaw), 0);
         t.Feed(Recorded(8000));
         t.m_writer.StopFile(0, 0);
         const Bytes before = ReadBytes(t.File("a.wav"));
         // A volume of 100 returns 0 and must leave every byte as it was.
         EXPECT_EQ(TV_SetFileVolume(t.File("a.wav").c_str(), 100), 0);
         EXPECT_EQ(ReadBytes(t.File("a.wav")), before);
     }},
    {"FileVolumeOnAHeaderAlone",
     [](RecordFiles &t) {
         ASSERT_EQ(t.Start("a.wav", kRecordAlaw), 0);
         // The tail swallows all data, so only the 44-byte header remains, and the volume change
         // is refused with -5.
         t.m_writer.StopFile(0, 50000);
         ASSERT_EQ(ReadBytes(t.File("a.wav")).size(), 44u);
         EXPECT_EQ(TV_SetFileVolume(t.File("a.wav").c_str(), 50), -5);
     }},
    {"G729FileWithABadTag",
     [](RecordFiles &t) {
         ASSERT_EQ(t.Start("g.729", kRecordG729), 0);
         t.Feed(Recorded(1600));
         t.m_writer.StopFile(0, 0);
         Bytes file = ReadBytes(t.File("g.729"));
         // Alters the fourth byte of the opening tag, which the decoder must refuse with -4 before
         // creating any output.
         file[3] = 'X';
         WriteBytes(t.File("g.729"), file);
         EXPECT_EQ(TV_DecodeG729File(t.File("g.729").c_str(), t.File("out.wav").c_str()), -4);
         EXPECT_FALSE(fs::exists(t.File("out.wav")));
     }},
    {"SecondCallbackGainReachesTheLastBlock",
     [](RecordFiles &) {
         RecordDataSink sink;
         Delivered delivered;
         g_delivered = &delivered;
         sink.SetCallback(11, &FirstCallback);
         sink.SetCallback2(22, &SecondCallback);
         // Gain 1 applies to the first callback and gain 2 to the second, so each receives its own
         // scaled copy of the same block.
         sink.SetGain(1, 1.5f);
         sink.SetGain(2, 0.5f);
         const Bytes block = Recorded(kBlock);
         sink.DeliverBlock(block.data(), kBlock);
         Bytes louder = block;
         voxtrel::ScaleAlawBuffer(louder.data(), kBlock, 1.5f);
         Bytes quieter = block;
         voxtrel::ScaleAlawBuffer(quieter.data(), kBlock, 0.5f);
         ASSERT_EQ(delivered.first.size(), 1u);
         ASSERT_EQ(delivered.second.size(), 1u);
         EXPECT_EQ(delivered.first[0], louder);
         EXPECT_EQ(delivered.second[0], quieter);
         // The first callback runs before the second, each with its own user value.
         EXPECT_EQ(delivered.users, (std::vector<int32_t>{11, 22}));
         char last[128] = {};
         // A 127-byte buffer is refused with -1 even though the 96-byte block would fit; 128 bytes
         // are accepted.
         EXPECT_EQ(sink.CopyLastBlock(last, 127), -1);
         ASSERT_EQ(sink.CopyLastBlock(last, sizeof(last)), kBlock);
         // The kept last block is the second callback's copy, scaled by 0.5.
         EXPECT_EQ(Bytes(last, last + kBlock), quieter);
         sink.ClearCallbacks();
         g_delivered = nullptr;
     }},
};

// Each row's name becomes the test's name, so it must hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Part, RecordEdgeCases, ::testing::ValuesIn(kEdgeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordFiles, FileVolumeRefusesAPcmFileAndLeavesIt)
{
    ASSERT_EQ(Start("p.wav", kRecordPcm16), 0);
    Feed(Recorded(8000));
    m_writer.StopFile(0, 0);
    const Bytes before = ReadBytes(File("p.wav"));
    // A 16-bit file is refused with -5 and left byte for byte as it was.
    EXPECT_EQ(TV_SetFileVolume(File("p.wav").c_str(), 50), -5);
    EXPECT_EQ(ReadBytes(File("p.wav")), before);
}

TEST_F(RecordFiles, FileVolumeScalesAndReplacesTheFileOwnerOnly)
{
    const Bytes speech = Recorded(8000);
    ASSERT_EQ(Start("a.wav", kRecordAlaw), 0);
    Feed(speech);
    m_writer.StopFile(0, 0);
    // Halving the volume returns 1 and rewrites the file: 8000 speech bytes scaled the same way
    // ScaleAlawBufferPercent scales them, then the 4000 pad bytes.
    EXPECT_EQ(TV_SetFileVolume(File("a.wav").c_str(), 50), 1);
    const Bytes file = ReadBytes(File("a.wav"));
    ASSERT_EQ(file.size(), 44u + 12000u);
    ExpectAlawHeader(file, 12000);
    Bytes scaled = speech;
    voxtrel::ScaleAlawBufferPercent(scaled.data(), 8000, 50);
    EXPECT_TRUE(std::equal(scaled.begin(), scaled.end(), file.begin() + 44));
    struct stat status {};
    ASSERT_EQ(stat(File("a.wav").c_str(), &status), 0);
    // The rewritten file is owner read and write only.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

// Trimming counts samples: 16-bit files keep their length with the tail overwritten, the
// coded ones end at the last whole block or frame before the tail; sox reads them all.
TEST_F(RecordFiles, TrimCountsSamplesInEveryFormat)
{
    ASSERT_EQ(Start("pcm.wav", kRecordPcm16), 0);
    ASSERT_EQ(Start("ima.wav", kRecordImaAdpcm), 1);
    ASSERT_EQ(Start("g.729", kRecordG729), 2);
    // All three slots receive the same 16000 bytes.
    Feed(Recorded(16000));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(m_writer.StopFile(slot, 4000), 1) << slot;

    const Bytes pcm = ReadBytes(File("pcm.wav"));
    ASSERT_EQ(pcm.size(), 44u + 32000u);
    EXPECT_EQ(Little16(pcm, 20), 1);
    EXPECT_EQ(Little32(pcm, 40), 32000u);
    // The 16-bit file stores samples decoded from A-law, so its tail holds the pad value decoded.
    const int16_t padLinear = voxtrel::AlawToLinear(kPad);
    // The tail starts after 12000 kept samples of 2 bytes each: offset 44 + 24000.
    for (size_t at = 44 + 24000; at < pcm.size(); at += 2)
        ASSERT_EQ(static_cast<int16_t>(Little16(pcm, at)), padLinear) << at;
    EXPECT_EQ(SoxSamples(File("pcm.wav")), 16000);

    // 12000 samples kept: 23 whole blocks of 505.
    const Bytes ima = ReadBytes(File("ima.wav"));
    ASSERT_EQ(ima.size(), 60u + 23u * 256u);
    EXPECT_EQ(Little32(ima, 48), 23u * 505u);
    EXPECT_EQ(SoxSamples(File("ima.wav")), 23 * 505);

    // 150 whole frames: 15 blocks, each closed by its header.
    const Bytes g729 = ReadBytes(File("g.729"));
    ASSERT_EQ(g729.size(), 44u + 3u + 15u * 103u);
    EXPECT_EQ(Little32(g729, 40), 12000u);
    EXPECT_EQ(TV_DecodeG729File(File("g.729").c_str(), File("decoded.wav").c_str()), 12000);
    EXPECT_EQ(SoxSamples(File("decoded.wav")), 12000);
}

// Appending keeps the old data and its header covers both; sox reads the whole file.
TEST_F(RecordFiles, AppendedFilesReadWhole)
{
    struct Row {
        const char *name;
        int format;
        long samples; // after two recordings of 8000 samples, each padded at stop
    };
    // Each recording becomes 12000 samples, 8000 and 4000 of pad; the IMA count corresponds to 24
    // blocks of 505 per recording, more than those 12000 samples.
    const Row rows[] = {{"a.wav", kRecordAlaw, 24000},
                        {"p.wav", kRecordPcm16, 24000},
                        {"i.wav", kRecordImaAdpcm, 2 * 24 * 505},
                        {"g.729", kRecordG729, 24000}};
    for (const Row &row : rows) {
        ASSERT_EQ(Start(row.name, row.format), 0) << row.name;
        Feed(Recorded(8000, 3));
        EXPECT_EQ(m_writer.StopFile(0, 0), 1);
        // The third argument 1 appends to the file just stopped instead of replacing it.
        ASSERT_EQ(Start(row.name, row.format, 1), 0) << row.name;
        Feed(Recorded(8000, 4));
        // The seconds of this recording, not of the file.
        EXPECT_EQ(m_writer.StopFile(0, 0), 1);
        // The G.729 file is checked through the library's own decoder and the sample count at
        // offset 40.
        if (row.format == kRecordG729) {
            EXPECT_EQ(TV_DecodeG729File(File(row.name).c_str(), File("g.wav").c_str()),
                      row.samples);
            EXPECT_EQ(Little32(ReadBytes(File(row.name)), 40), 24000u);
        } else {
            EXPECT_EQ(SoxSamples(File(row.name)), row.samples) << row.name;
        }
    }
    const Bytes alaw = ReadBytes(File("a.wav"));
    const Bytes first = Recorded(8000, 3);
    const Bytes second = Recorded(8000, 4);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), alaw.begin() + 44));
    // The second recording begins after the first one's 8000 speech and 4000 pad bytes.
    EXPECT_TRUE(std::equal(second.begin(), second.end(), alaw.begin() + 44 + 12000));
}

TEST_F(RecordFiles, StartRefusesBadPathsAndOtherFormats)
{
    ASSERT_EQ(Start("a.wav", kRecordAlaw), 0);
    Feed(Recorded(800));
    m_writer.StopFile(0, 0);
    const Bytes before = ReadBytes(File("a.wav"));
    // Appending is refused with -3 for a different format, a missing file or a file that is not a
    // wave file, and the existing file stays unchanged.
    EXPECT_EQ(Start("a.wav", kRecordPcm16, 1), -3);
    EXPECT_EQ(Start("missing.wav", kRecordAlaw, 1), -3);
    WriteBytes(File("text.wav"), Bytes(100, 'x'));
    EXPECT_EQ(Start("text.wav", kRecordAlaw, 1), -3);
    EXPECT_EQ(ReadBytes(File("a.wav")), before);
    // A missing folder, a 300-character name and a null path are refused with -2.
    EXPECT_EQ(Start("no-folder/a.wav", kRecordAlaw), -2);
    const std::string longName(300, 'n');
    EXPECT_EQ(m_writer.StartRecording(longName.c_str(), 0), -2);
    EXPECT_EQ(m_writer.StartRecording(nullptr, 0), -2);
    // Format 4 is refused, and the format the last Start set, A-law, stays current.
    EXPECT_EQ(m_writer.SetCurrentFormat(4), 0);
    EXPECT_EQ(m_writer.CurrentFormat(), kRecordAlaw);
    // Recordings are private to their owner.
    ASSERT_EQ(Start("b.wav", kRecordAlaw), 0);
    struct stat status {};
    ASSERT_EQ(stat(File("b.wav").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    m_writer.StopFile(0, 0);
}

TEST_F(RecordFiles, PausedSlotsSkipBlocks)
{
    const Bytes first = Recorded(800, 5);
    ASSERT_EQ(Start("a.wav", kRecordAlaw), 0);
    // Blocks fed while slot 0 is paused are skipped; only the batch fed after Resume reaches the
    // file, followed by the 4000 pad bytes.
    EXPECT_EQ(m_writer.Pause(0), 1);
    Feed(Recorded(800, 6));
    EXPECT_EQ(m_writer.Resume(0), 1);
    Feed(first);
    // Pausing a slot that is not recording returns 0.
    EXPECT_EQ(m_writer.Pause(1), 0);
    m_writer.StopFile(0, 0);
    const Bytes file = ReadBytes(File("a.wav"));
    ASSERT_EQ(file.size(), 44u + 4800u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), file.begin() + 44));
}

TEST_F(RecordFiles, DecodeRefusesItsOwnSource)
{
    ASSERT_EQ(Start("g.729", kRecordG729), 0);
    Feed(Recorded(1600));
    m_writer.StopFile(0, 0);
    const Bytes before = ReadBytes(File("g.729"));
    fs::create_symlink(File("g.729"), File("link.729"));
    // A destination naming the source, directly or through a symbolic link, is refused with -5 and
    // the source stays untouched.
    EXPECT_EQ(TV_DecodeG729File(File("g.729").c_str(), File("link.729").c_str()), -5);
    EXPECT_EQ(TV_DecodeG729File(File("g.729").c_str(), File("g.729").c_str()), -5);
    EXPECT_EQ(ReadBytes(File("g.729")), before);
    // An empty destination gives -1, a missing source -2, and a source of the 44 header bytes
    // alone -3.
    EXPECT_EQ(TV_DecodeG729File(File("g.729").c_str(), ""), -1);
    EXPECT_EQ(TV_DecodeG729File(File("none").c_str(), File("x").c_str()), -2);
    WriteBytes(File("short.729"), Bytes(before.begin(), before.begin() + 44));
    EXPECT_EQ(TV_DecodeG729File(File("short.729").c_str(), File("x").c_str()), -3);
}

// A file system that is full from the start: the start fails and leaves no file behind.
TEST_F(RecordFiles, StartOnAFullFileSystemFailsAndLeavesNoFile)
{
    // Each format is started in a child run whose second argument is the file byte limit, here 0;
    // the start must fail with -2 and leave no file.
    for (int format = kRecordAlaw; format <= kRecordG729; ++format) {
        const std::string name = "full" + std::to_string(format) + ".wav";
        const std::optional<int32_t> started = RunInChild(
            [&] {
                m_writer.SetCurrentFormat(format);
                return m_writer.StartRecording(File(name).c_str(), 0);
            },
            0);
        ASSERT_TRUE(started.has_value()) << format;
        EXPECT_EQ(*started, -2) << format;
        EXPECT_FALSE(fs::exists(File(name))) << format;
    }
}

// A file system that fills up during a recording: the file ends whole at the first failed
// write, nothing is written to it once there is room again, and the stop says so.
TEST_F(RecordFiles, AFailedWriteEndsTheRecordingWholeAndTheStopTellsIt)
{
    struct Row {
        const char *name;
        int format;
        rlim_t limit; // bytes the file may take: reached halfway through the recording
    };
    // Per row, the byte limit the file meets while the recording is under way; the limit is lifted
    // before the second half is fed.
    const Row rows[] = {{"a.wav", kRecordAlaw, 5000},
                        {"p.wav", kRecordPcm16, 10000},
                        {"i.wav", kRecordImaAdpcm, 3000},
                        {"g.729", kRecordG729, 700}};
    const Bytes speech = Recorded(16000);
    for (const Row &row : rows) {
        const std::optional<int32_t> stopped = RunInChild(
            [&] {
                m_writer.SetCurrentFormat(row.format);
                if (m_writer.StartRecording(File(row.name).c_str(), 0) != 0)
                    return 100;
                Feed(Bytes(speech.begin(), speech.begin() + 8000));
                LiftFileSizeLimit();
                Feed(Bytes(speech.begin() + 8000, speech.end()));
                return m_writer.StopFile(0, 0);
            },
            row.limit);
        ASSERT_TRUE(stopped.has_value()) << row.name;
        // The stop reports the failed write even though later writes would have had room.
        EXPECT_EQ(*stopped, RecordFileWriter::kWriteFailed) << row.name;
        const Bytes file = ReadBytes(File(row.name));
        EXPECT_LE(file.size(), row.limit) << row.name;
        // The file must end within 300 bytes of the limit, not at some earlier point.
        EXPECT_GT(file.size() + 300, row.limit) << row.name << " stopped long before the limit";
        switch (row.format) {
        case kRecordAlaw:
            ExpectAlawHeader(file, static_cast<uint32_t>(file.size() - 44));
            // The A-law data is exactly the first bytes of the speech, and its header matches the
            // shortened length.
            EXPECT_TRUE(std::equal(file.begin() + 44, file.end(), speech.begin()));
            EXPECT_EQ(SoxSamples(File(row.name)), static_cast<long>(file.size() - 44));
            break;
        case kRecordPcm16:
            EXPECT_EQ(Little32(file, 40), file.size() - 44);
            EXPECT_EQ(SoxSamples(File(row.name)), static_cast<long>(file.size() - 44) / 2);
            break;
        case kRecordImaAdpcm:
            // The IMA file ends at a whole 256-byte block after its 60-byte header, with a
            // matching sample count.
            EXPECT_EQ((file.size() - 60) % 256, 0u);
            EXPECT_EQ(Little32(file, 48), (file.size() - 60) / 256 * 505);
            EXPECT_EQ(SoxSamples(File(row.name)), static_cast<long>(Little32(file, 48)));
            break;
        default:
            EXPECT_GT(Little32(file, 40), 0u);
            EXPECT_EQ(TV_DecodeG729File(File(row.name).c_str(), File("g.wav").c_str()),
                      static_cast<int>(Little32(file, 40)));
        }
    }
}

// A decode that cannot be written whole leaves the destination as it was: absent, or the
// earlier file; nothing part-written is left beside it.
TEST_F(RecordFiles, AFailedDecodeLeavesTheDestinationAsItWas)
{
    // 16000 samples decode to more than the 44 + 5000 bytes the child may write.
    ASSERT_EQ(Start("g.729", kRecordG729), 0);
    Feed(Recorded(16000));
    m_writer.StopFile(0, 0);
    const Bytes earlier{'o', 'l', 'd'};
    WriteBytes(File("earlier.wav"), earlier);
    for (const char *destination : {"new.wav", "earlier.wav"}) {
        const std::optional<int32_t> decoded = RunInChild(
            [&] { return TV_DecodeG729File(File("g.729").c_str(), File(destination).c_str()); },
            44 + 5000);
        ASSERT_TRUE(decoded.has_value()) << destination;
        // Both a new destination and an existing one get -6.
        EXPECT_EQ(*decoded, -6) << destination;
    }
    EXPECT_FALSE(fs::exists(File("new.wav")));
    EXPECT_EQ(ReadBytes(File("earlier.wav")), earlier);
    // Only g.729 and earlier.wav may remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 2)
        << "a part-written file was left";
}

mode_t Permissions(const fs::path &file)
{
    struct stat status {};
    // Keeps the special bits as well, so 0600 also means none of them is set; a file that cannot
    // be read with stat gives 0.
    return stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Every file the library writes is owner-only, also where it takes the place of an older file
// that others could read.
TEST_F(RecordFiles, WrittenFilesAreOwnerOnlyAlsoOverAnOlderReadableFile)
{
    // Sources for the decode and volume rows below.
    ASSERT_EQ(Start("g.729", kRecordG729), 0);
    Feed(Recorded(1600));
    m_writer.StopFile(0, 0);
    ASSERT_EQ(Start("volume.wav", kRecordAlaw), 0);
    Feed(Recorded(1600));
    m_writer.StopFile(0, 0);

    struct Row {
        const char *name;
        const char *file;
        std::function<bool(RecordFiles &)> write;
    };
    const Row rows[] = {
        {"alaw recording", "a.wav",
         [](RecordFiles &t) {
             if (t.Start("a.wav", kRecordAlaw) != 0)
                 return false;
             t.Feed(Recorded(800));
             return t.m_writer.StopFile(0, 0) >= 0;
         }},
        {"g729 recording", "b.729",
         [](RecordFiles &t) {
             if (t.Start("b.729", kRecordG729) != 0)
                 return false;
             t.Feed(Recorded(800));
             return t.m_writer.StopFile(0, 0) >= 0;
         }},
        {"appended recording", "a.wav",
         [](RecordFiles &t) {
             if (t.Start("a.wav", kRecordAlaw, 1) != 0)
                 return false;
             t.Feed(Recorded(800));
             return t.m_writer.StopFile(0, 0) >= 0;
         }},
        {"decoded file", "decoded.wav",
         [](RecordFiles &t) {
             return TV_DecodeG729File(t.File("g.729").c_str(), t.File("decoded.wav").c_str())
                 > 0;
         }},
        {"volume changed", "volume.wav",
         [](RecordFiles &t) { return TV_SetFileVolume(t.File("volume.wav").c_str(), 50) == 1; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (!fs::exists(File(row.file)))
            WriteBytes(File(row.file), Bytes(100, 'o'));
        ASSERT_EQ(chmod(File(row.file).c_str(), 0644), 0);
        ASSERT_TRUE(row.write(*this));
        EXPECT_GT(ReadBytes(File(row.file)).size(), 44u);
        EXPECT_EQ(Permissions(File(row.file)), 0600u);
    }
    // The five files are g.729, volume.wav, a.wav, b.729 and decoded.wav.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 5)
        << "a temporary file was left";
}

// A name as long as the file system takes (255 bytes) leaves room for the hidden name the
// new contents are written under.
TEST_F(RecordFiles, VolumeAndDecodeTakeNamesOfUpToTheLongestAllowed)
{
    ASSERT_EQ(Start("g.729", kRecordG729), 0);
    Feed(Recorded(1600));
    m_writer.StopFile(0, 0);
    const int samples = TV_DecodeG729File(File("g.729").c_str(), File("plain.wav").c_str());
    ASSERT_GT(samples, 0);
    fs::remove(File("plain.wav"));
    const Bytes speech = Recorded(8000);
    // Names of 247 to 255 bytes: length minus 4 letters and the 4-byte .wav.
    for (size_t length = 247; length <= 255; ++length) {
        SCOPED_TRACE(length);
        const fs::path volume = File(std::string(length - 4, 'v') + ".wav");
        ASSERT_EQ(Start("short.wav", kRecordAlaw), 0);
        Feed(speech);
        m_writer.StopFile(0, 0);
        // Recorded under a short name and renamed, so only the volume and decode calls meet the
        // long name.
        fs::rename(File("short.wav"), volume);
        ASSERT_EQ(TV_SetFileVolume(volume.c_str(), 50), 1);
        Bytes scaled = speech;
        voxtrel::ScaleAlawBufferPercent(scaled.data(), 8000, 50);
        const Bytes file = ReadBytes(volume);
        ASSERT_EQ(file.size(), 44u + 12000u);
        EXPECT_TRUE(std::equal(scaled.begin(), scaled.end(), file.begin() + 44));

        const fs::path decoded = File(std::string(length - 4, 'd') + ".wav");
        // The second decode replaces the file the first one wrote, and both must return the same
        // count.
        for (int time = 0; time < 2; ++time)  // a new file, then over the earlier one
            EXPECT_EQ(TV_DecodeG729File(File("g.729").c_str(), decoded.c_str()), samples);
        const Bytes decodedFile = ReadBytes(decoded);
        ASSERT_GE(decodedFile.size(), 44u);
        EXPECT_EQ(Little32(decodedFile, 40), static_cast<uint32_t>(samples));
        fs::remove(volume);
        fs::remove(decoded);
    }
    // Only g.729 remains once each long-named file is removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

// The record data format is read as 18 bytes and at most 64 extra bytes, whatever cbSize says.
TEST(RecordDataFormat, ReadsNoMoreThanSixtyFourExtraBytes)
{
    // The record holds the 18-byte structure and 64 zero bytes, while its cbSize claims 60000
    // extra bytes.
    std::vector<uint8_t> record(sizeof(WAVEFORMATEX) + 64, 0);
    // Mono 16-bit PCM at 16000 Hz: 32000 bytes a second, 2-byte frames.
    const WAVEFORMATEX pcm{1, 1, 16000, 32000, 2, 16, 60000};
    std::memcpy(record.data(), &pcm, sizeof(pcm));
    GuardedBytes guarded(record.data(), record.size());
    RecordDataSink sink;
    EXPECT_EQ(sink.SetRecordDataFormat(guarded.As<WAVEFORMATEX>()), 1);
    // A 16 kHz PCM format turns conversion on; the 8 kHz A-law format below turns it off again,
    // and null is refused with 0.
    EXPECT_TRUE(sink.Converting());
    const WAVEFORMATEX alaw{6, 1, 8000, 8000, 1, 8, 0};
    EXPECT_EQ(sink.SetRecordDataFormat(&alaw), 1);
    EXPECT_FALSE(sink.Converting());
    EXPECT_EQ(sink.SetRecordDataFormat(nullptr), 0);
}

} // namespace
