// Play files through the loaded library on the emulated box: what each kind of file turns
// into on the box, the volumes, loops, pauses, limits and ends, and the files that sox and
// the library's own recorder make.

#include "tests/voxtrel/dlopen_box/box_fixture.h"
#include "tests/voxtrel/dlopen_box/minute_of_speech.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The window message for a play end; its wParam names the stream that ended.
constexpr uint32_t kPlayFileMessage = 0x0400 + 716;
constexpr int kEventPlayFile = 5;
constexpr int kAllStreams = 5;

using StartPlayFile = int(const char *, int, int, int, int, int, int);
using StartPlayFileVol = int(const char *, int, int, int);
using StartPlayFileVol2 = int(const char *, int, int, int, int);

// Writes the low 16 bits little-endian at a fixed offset; the caller must have made room.
void Put16(Bytes &bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(Bytes &bytes, size_t at, uint32_t value)
{
    // A 32-bit value is two little-endian halves, low half first.
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

void Append(Bytes &bytes, const char *text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

void Append32(Bytes &bytes, uint32_t value)
{
    // Grows by four bytes and fills them, so values are appended in file order.
    bytes.resize(bytes.size() + 4);
    Put32(bytes, bytes.size() - 4, value);
}

// The defaults give a mono 8 kHz 8-bit file with tag 6. The first test plays such a file byte for
// byte.
struct WaveLayout {
    uint16_t tag = 6;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 8;
    // The layout with an 18-byte fmt chunk and a "fact" chunk: data at 58.
    bool fact = false;
};

Bytes Wave(const WaveLayout &layout, const Bytes &data)
{
    // Offsets follow from the sizes. RIFF, size, "WAVEfmt " and the fmt size take 20 bytes, so fmt
    // starts at 20. A 16-byte fmt puts "data" at 36 and the data at 44. An 18-byte fmt with a
    // 12-byte fact chunk puts "fact" at 38 and the data at 58.
    const uint32_t fmtBytes = layout.fact ? 18 : 16;
    Bytes file;
    Append(file, "RIFF");
    Append32(file, 0);
    Append(file, "WAVEfmt ");
    Append32(file, fmtBytes);
    file.resize(file.size() + fmtBytes, 0);
    const size_t format = 20;
    // Block align is bytes per frame, for example 2 × 16 / 8 = 4 for 16-bit stereo. The byte rate
    // is rate × align.
    const uint32_t align = layout.channels * layout.bits / 8u;
    Put16(file, format, layout.tag);
    Put16(file, format + 2, layout.channels);
    Put32(file, format + 4, layout.rate);
    Put32(file, format + 8, layout.rate * align);
    Put16(file, format + 12, align);
    Put16(file, format + 14, layout.bits);
    if (layout.fact) {
        Append(file, "fact");
        Append32(file, 4);
        // The fact count is data bytes over align. max keeps a zero align (0 bits) from dividing
        // by zero.
        Append32(file, static_cast<uint32_t>(data.size() / std::max(align, 1u)));
    }
    Append(file, "data");
    Append32(file, static_cast<uint32_t>(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    // The RIFF size is filled in last, once the whole length is known: file size minus the 8 bytes
    // of "RIFF" and the size itself.
    Put32(file, 4, static_cast<uint32_t>(file.size() - 8));
    return file;
}

// A-law bytes that are neither silence code, in a pattern that does not repeat soon.
Bytes AlawPattern(size_t count, int seed = 0)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        // 7 is odd, so i·7 alone would repeat every 256 bytes. Adding i/251 shifts the pattern
        // every 251 bytes, so rounds of a looped file differ from their neighbours.
        uint8_t value = static_cast<uint8_t>((i * 7 + i / 251 + static_cast<size_t>(seed)) & 0xFF);
        // The two excluded values are the silence codes. This lets the pause test strip 0x55 from
        // the played bytes and get the file back.
        bytes[i] = (value == 0x55 || value == 0xD5) ? 0x2A : value;
    }
    return bytes;
}

// 16-bit little-endian samples of a slow sine.
Bytes Pcm16(size_t samples, int channels)
{
    Bytes bytes;
    for (size_t i = 0; i < samples; ++i) {
        for (int channel = 0; channel < channels; ++channel) {
            // Each channel is offset by 1000 so that the channels differ. The mixdown test can
            // then tell which channel was taken.
            const auto value = static_cast<int16_t>(
                9000 * std::sin(0.01 * static_cast<double>(i)) + 1000 * channel + 37);
            bytes.push_back(static_cast<uint8_t>(value & 0xFF));
            bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        }
    }
    return bytes;
}

void WriteBytes(const fs::path &file, const Bytes &bytes)
{
    std::ofstream output(file, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char *>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
}

fs::path HostFolder()
{
    // The folder of the running test program. The library resolves a bare file name there.
    return fs::read_symlink("/proc/self/exe").parent_path();
}

class PlayFilesOnBox : public DlopenBox {
protected:
    void SetUp() override
    {
        DlopenBox::SetUp();
        // A folder per process id. remove_all first clears anything left by an earlier run with
        // the same id.
        m_folder = fs::temp_directory_path() / ("voxtrel-play-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        fs::remove_all(m_folder);
        DlopenBox::TearDown();
    }

    void OpenBox()
    {
        HostBox().Plug();
        ASSERT_EQ(Open(), 1);
        ASSERT_EQ(RegisterWindow(m_window), 1);
        // Lets the box settle after the open, then clears its logs so that each test compares only
        // its own commands and play bytes.
        HostClock().Advance(100);
        HostBox().ClearLogs();
    }
    std::string File(const std::string &name) const { return (m_folder / name).string(); }
    std::string Write(const std::string &name, const Bytes &bytes)
    {
        WriteBytes(m_folder / name, bytes);
        return File(name);
    }
    int Start(const std::string &path, int loop = 0, int globalVolume = 1, int maxSeconds = 0,
              int openPlay = 1)
    {
        // The stream number returned is a slot from 0, or a negative failure code.
        return Get<StartPlayFile>("TV_StartPlayFile")(path.c_str(), 0, 0, openPlay, loop,
                                                      globalVolume, maxSeconds);
    }
    // Plays until the stream has ended, its end event included.
    Bytes PlayToEnd(int stream, int64_t limit = 10000)
    {
        // Counts the ends already posted, so an earlier stream's end in the same slot does not
        // count.
        const size_t ends = EndEvents(stream);
        EXPECT_TRUE(AdvanceUntil([&] { return EndEvents(stream) > ends; }, limit));
        // The extra 100 after the end event lets the last bytes reach the box. The result is the
        // box's play log, which is why callers clear the logs before each start.
        HostClock().Advance(100);
        return HostBox().PlayReceived();
    }
    size_t EndEvents(int stream)
    {
        size_t count = 0;
        for (const auto &posted : m_window.Of(kPlayFileMessage))
            count += posted.wParam == static_cast<uintptr_t>(stream);
        return count;
    }
    Bytes Alaw(const std::vector<int> &samples)
    {
        Bytes alaw(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            // Encodes with the library's own converter, one sample at a time. Each expected byte
            // is thus exactly what the library would produce, and no A-law table lives in the
            // test.
            short linear = static_cast<short>(std::clamp(samples[i], -32768, 32767));
            char code = 0;
            Get<int(short *, int, char *)>("TV_Linear2ALaw")(&linear, 1, &code);
            alaw[i] = static_cast<uint8_t>(code);
        }
        return alaw;
    }
    int Linear(uint8_t alaw)
    {
        short linear = 0;
        Get<int(const char *, int, short *)>("TV_ALaw2Linear")(
            reinterpret_cast<const char *>(&alaw), 1, &linear);
        return linear;
    }
    // Each byte's decoded value times gain, truncated and clipped, as A-law.
    Bytes Scaled(const Bytes &bytes, double gain)
    {
        std::vector<int> samples;
        for (uint8_t byte : bytes)
            samples.push_back(std::clamp(static_cast<int>(std::trunc(Linear(byte) * gain)),
                                         -32767, 32767));
        return Alaw(samples);
    }
    int ModifyVolume(int stream, int volume)
    {
        return Get<int(int, int)>("TV_ModifyPlayFileVol")(stream, volume);
    }
    int Supported(const std::string &path)
    {
        return Get<int(const char *)>("TV_IsSupportFileFmt")(path.c_str());
    }

    fs::path m_folder;
    RecordingWindow m_window;
};

TEST_F(PlayFilesOnBox, TwoSecondsOfAlawPlaySixteenThousandBytesAndEndOnce)
{
    OpenBox();
    const Bytes data = AlawPattern(16000);
    const std::string path = Write("two.wav", Wave({}, data));
    // A 16000-byte A-law file is supported and takes the first free slot, 0. PlayFileRest reads 1
    // while data is left.
    EXPECT_EQ(Supported(path), 1);
    const int stream = Start(path);
    ASSERT_EQ(stream, 0);
    EXPECT_EQ(Call("TV_PlayFileRest", stream), 1);
    EXPECT_EQ(HostBox().ControlA() & 0x01, 0x01) << "open_play sets the play path";

    // 16000 bytes at 8000 a second is the two seconds of the name. After the end, the rest reads
    // 0.
    EXPECT_EQ(PlayToEnd(stream), data);
    EXPECT_EQ(Call("TV_PlayFileRest", stream), 0);
    HostClock().Advance(1000);
    // A further second after the end brings no second end post.
    const auto ends = m_window.Of(kPlayFileMessage);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].lParam, 0) << "flag 0 without a play list";
    // The end also queues one play-file event, after which the queue reports -1 as empty.
    EXPECT_EQ(PopEventType(), kEventPlayFile);
    EXPECT_EQ(PopEventType(), -1);

    // open_play 0 clears the bit again.
    ASSERT_EQ(Start(path, 0, 1, 0, 0), 0);
    EXPECT_EQ(HostBox().ControlA() & 0x01, 0);
    EXPECT_EQ(Call("TV_StopPlayFile", 0), 1);
}

// What the box gets from each kind of file.
TEST_F(PlayFilesOnBox, EachKindOfFileReachesTheBoxAsItsAlaw)
{
    OpenBox();
    const Bytes stereo = Pcm16(8000, 2);
    std::vector<int> everyFourth;
    // 16 kHz stereo 16-bit has 4-byte frames. A step of 8 bytes takes the left sample of every
    // second frame, halving the rate to 8 kHz and dropping the right channel.
    for (size_t at = 0; at + 1 < stereo.size(); at += 8)
        everyFourth.push_back(static_cast<int16_t>(stereo[at] | (stereo[at + 1] << 8)));
    Bytes unsigned8(4000);
    std::vector<int> turned;
    for (size_t i = 0; i < unsigned8.size(); ++i) {
        unsigned8[i] = static_cast<uint8_t>(i * 13);
        // The expected linear value is (128 − byte) × 256. Byte 128 gives 0, byte 0 gives 32768
        // capped to 32767, and byte 255 gives −32512.
        turned.push_back(std::min((128 - unsigned8[i]) * 256, 32767));
    }
    const Bytes fact = AlawPattern(3000, 5);
    Bytes text;
    // 80 lines of text: not supported, yet played as raw A-law after the first 44 bytes.
    for (int line = 0; line < 80; ++line)
        Append(text, "This is a plain text file, not a sound at all.\n");

    struct Case {
        const char *name;
        Bytes file;
        int supported;
        Bytes played;
    };
    const Case cases[] = {
        {"16 kHz stereo 16-bit: every fourth value", Wave({1, 2, 16000, 16}, stereo), 1,
         Alaw(everyFourth)},
        {"8 kHz 8-bit unsigned", Wave({1, 1, 8000, 8}, unsigned8), 1, Alaw(turned)},
        {"a fact chunk: data from 58", Wave({6, 1, 8000, 8, true}, fact), 1, fact},
        {"text: A-law from its 45th byte", text, 0, Bytes(text.begin() + 44, text.end())},
    };
    for (const Case &kind : cases) {
        SCOPED_TRACE(kind.name);
        HostBox().ClearLogs();
        // Every case reuses one file name, and ClearLogs keeps one case's bytes out of the next.
        const std::string path = Write("kind.wav", kind.file);
        EXPECT_EQ(Supported(path), kind.supported);
        const int stream = Start(path);
        ASSERT_EQ(stream, 0);
        EXPECT_EQ(PlayToEnd(stream), kind.played);
    }
}

TEST_F(PlayFilesOnBox, ElevenKilohertzPlaysAtItsOwnSpeed)
{
    OpenBox();
    // Two seconds at 11025 Hz. Resampled to 8 kHz they should come to about 16000 bytes and end
    // after about 2000 ms, each within 1 %.
    const std::string path = Write("cd.wav", Wave({1, 1, 11025, 16}, Pcm16(2 * 11025, 1)));
    EXPECT_EQ(Supported(path), 1);
    const int64_t started = Now();
    const int stream = Start(path);
    ASSERT_EQ(stream, 0);
    const Bytes played = PlayToEnd(stream);
    EXPECT_NEAR(static_cast<double>(played.size()), 16000.0, 160.0);
    EXPECT_NEAR(static_cast<double>(m_window.Of(kPlayFileMessage).at(0).time - started), 2000.0,
                40.0);
}

TEST_F(PlayFilesOnBox, AG729FileWithAShortLastBlockPlaysItsWholeFrames)
{
    OpenBox();
    // 25 frames: two full blocks, then five frames and seven stray bytes.
    Bytes file(44, 0);
    // A 44-byte header. The count at offset 40 is 25 × 80 = 2000, the samples that 25 frames of 10
    // bytes decode to.
    std::memcpy(file.data(), "WAVEFMTPELONIX", 14);
    file[16] = 0x10;
    file[17] = 0x01;
    Put32(file, 40, 25 * 80);
    // 257 bytes are 25 frames of 10 bytes plus 7 extra.
    const Bytes frames = AlawPattern(25 * 10 + 7, 3);
    // Each block of up to 100 bytes (10 frames) gets a 3-byte header first. Blocks start at 0, 100
    // and 200, and the last holds 57 bytes: five frames and the seven stray bytes.
    for (size_t at = 0; at < frames.size(); at += 100) {
        const uint8_t blockHeader[] = {0x6B, 0x21, 0x64};
        file.insert(file.end(), blockHeader, blockHeader + 3);
        file.insert(file.end(), frames.begin() + static_cast<long>(at),
                    frames.begin() + static_cast<long>(std::min(at + 100, frames.size())));
    }
    const std::string path = Write("short.729", file);
    EXPECT_EQ(Supported(path), 1);
    const int stream = Start(path);
    ASSERT_EQ(stream, 0);
    const Bytes played = PlayToEnd(stream);
    // The stray bytes make no sample: 25 frames give exactly 2000 bytes.
    ASSERT_EQ(played.size(), 25u * 80u);

    // The library's own decoding of the same file, from a fresh decoder.
    ASSERT_EQ(Get<int(const char *, const char *)>("TV_DecodeG729File")(
                  path.c_str(), File("decoded.wav").c_str()),
              25 * 80);
    const Bytes decoded = ReadBytes(File("decoded.wav"));
    // Playing and the file decoder must agree byte for byte past the decoder's 44-byte header.
    EXPECT_EQ(played, Bytes(decoded.begin() + 44, decoded.end()));
}

TEST_F(PlayFilesOnBox, VolumesOwnAndGlobal)
{
    OpenBox();
    const Bytes data = AlawPattern(4000);
    const std::string path = Write("volume.wav", Wave({}, data));

    // An own volume of 500 plays at 400; only such a stream has one to change.
    int stream = Get<StartPlayFileVol>("TV_StartPlayFileVol")(path.c_str(), 500, 1, 0);
    ASSERT_EQ(stream, 0);
    // An own volume of 500 gives a gain of 4. ModifyVolume answers 400 for that stream.
    EXPECT_EQ(PlayToEnd(stream), Scaled(data, 4.0));
    EXPECT_EQ(ModifyVolume(stream, 50), 400);
    // Slot 5 is the all-streams number, not a stream, so there is nothing to change and the call
    // returns 0.
    EXPECT_EQ(ModifyVolume(5, 50), 0);
    HostBox().ClearLogs();
    stream = Start(path);
    // A stream started without its own volume has none to change and returns -1. It plays its
    // bytes unchanged at the default global 100.
    EXPECT_EQ(ModifyVolume(stream, 50), -1);
    EXPECT_EQ(PlayToEnd(stream), data);

    struct Case {
        const char *name;
        int percent;
        Bytes played;
    };
    const Case cases[] = {
        {"0: silence", 0, Bytes(data.size(), 0x55)},
        {"100: unchanged", 100, data},
        {"50: half", 50, Scaled(data, 0.5)},
    };
    int previous = 100;
    for (const Case &volume : cases) {
        SCOPED_TRACE(volume.name);
        // TV_SetPlayFileVolume returns the previous volume, so each case expects the one before
        // it, starting from 100.
        EXPECT_EQ(Call("TV_SetPlayFileVolume", volume.percent), previous);
        previous = volume.percent;
        EXPECT_EQ(Call("TV_GetVolume", 1), volume.percent);
        HostBox().ClearLogs();
        stream = Start(path);
        EXPECT_EQ(PlayToEnd(stream), volume.played);
    }
    // Target 1 of TV_SetVolume is the same volume, clamped to 0..500.
    EXPECT_EQ(Get<int(int, int)>("TV_SetVolume")(900, 1), 1);
    EXPECT_EQ(Call("TV_GetVolume", 1), 500);
    EXPECT_EQ(Call("TV_SetPlayFileVolume", 100), 500);
    // A stream that does not follow the global volume keeps its bytes.
    EXPECT_EQ(Call("TV_SetPlayFileVolume", 0), 100);
    HostBox().ClearLogs();
    // The third argument, 0, makes the stream ignore the global volume. With the global volume at
    // 0 it still plays the file's own bytes.
    stream = Start(path, 0, 0);
    EXPECT_EQ(PlayToEnd(stream), data);
}

TEST_F(PlayFilesOnBox, LoopsPausesAndLimits)
{
    OpenBox();
    const Bytes data = AlawPattern(3000, 9);
    const std::string fact = Write("fact.wav", Wave({6, 1, 8000, 8, true}, data));

    // A looping file starts each round at its data, never at a header byte.
    int stream = Start(fact, 1);
    ASSERT_EQ(stream, 0);
    HostClock().Advance(1200);
    Bytes played = HostBox().PlayReceived();
    ASSERT_GE(played.size(), 3 * data.size());
    for (size_t at = 0; at < 3 * data.size(); at += data.size())
        EXPECT_TRUE(std::equal(data.begin(), data.end(), played.begin() + static_cast<long>(at)))
            << "round from byte " << at;

    // Paused, it plays silence and keeps its place.
    EXPECT_EQ(Call("TV_StopPlayFile", stream), 1);
    // After the stop, the looping stream has nothing left.
    EXPECT_EQ(Call("TV_PlayFileRest", stream), 0);
    // What the box had taken before the stop still plays.
    HostClock().Advance(100);
    HostBox().ClearLogs();
    const Bytes longer = AlawPattern(12000, 4);
    // 12000 bytes are 1.5 s. A pause at 300 ms for 1000 ms plays silence, 8000 bytes of it at this
    // rate, and the data resumes where it stopped.
    stream = Start(Write("long.wav", Wave({}, longer)));
    ASSERT_EQ(stream, 0);
    HostClock().Advance(300);
    EXPECT_EQ(Call("TV_PausePlayFile", stream), 1);
    HostClock().Advance(1000);
    EXPECT_EQ(Call("TV_PlayFileRest", stream), 1);
    EXPECT_EQ(Call("TV_ResumePlayFile", stream), 1);
    played = PlayToEnd(stream);
    EXPECT_GT(std::count(played.begin(), played.end(), 0x55), 4000);
    // AlawPattern never makes 0x55. Removing it leaves exactly the file, so pausing neither lost
    // nor repeated a byte.
    played.erase(std::remove(played.begin(), played.end(), 0x55), played.end());
    EXPECT_EQ(played, longer);
    // Once the stream has ended its file is closed and pausing fails. Slot 7 does not exist.
    EXPECT_EQ(Call("TV_PausePlayFile", stream), 0) << "no file open";
    EXPECT_EQ(Call("TV_PausePlayFile", 7), 0);

    // Two seconds of a five-second file.
    HostBox().ClearLogs();
    // The last argument limits play to 2 seconds: about 16000 of the 40000 bytes.
    stream = Start(Write("five.wav", Wave({}, AlawPattern(40000))), 0, 1, 2);
    ASSERT_EQ(stream, 0);
    played = PlayToEnd(stream);
    EXPECT_NEAR(static_cast<double>(played.size()), 16000.0, 200.0);
}

TEST_F(PlayFilesOnBox, FiveStreamsAtOnceAndNoSixth)
{
    OpenBox();
    const std::string path = Write("loop.wav", Wave({}, AlawPattern(800)));
    for (int expected = 0; expected < 5; ++expected)
        EXPECT_EQ(Start(path, 1), expected);
    EXPECT_EQ(Start(path, 1), -1);
    EXPECT_EQ(Get<StartPlayFileVol>("TV_StartPlayFileVol")(path.c_str(), 100, 1, 1), -1);
    HostClock().Advance(500);
    EXPECT_EQ(Call("TV_StopPlayFile", 2), 1);
    // A stopped slot is free again, and the next start takes it.
    EXPECT_EQ(Start(path, 1), 2);
    // kAllStreams stops every slot at once. -1 names no stream and returns 0.
    EXPECT_EQ(Call("TV_StopPlayFile", kAllStreams), 1);
    for (int stream = 0; stream < 5; ++stream)
        EXPECT_EQ(Call("TV_PlayFileRest", stream), 0);
    EXPECT_EQ(Call("TV_StopPlayFile", -1), 0);
    HostClock().Advance(500);
    EXPECT_TRUE(m_window.Of(kPlayFileMessage).empty()) << "a stop posts no end";
}

// A file read to its end is closed while its last bytes still play: its slot stays taken
// until the stream has ended, so that the end cannot stop a newer stream.
TEST_F(PlayFilesOnBox, AnEndingStreamKeepsItsSlotUntilItsEnd)
{
    OpenBox();
    const std::string shortFile = Write("short.wav", Wave({}, AlawPattern(800)));
    const std::string longFile = Write("long.wav", Wave({}, AlawPattern(8000)));
    ASSERT_EQ(Start(shortFile), 0);
    // 800 bytes are 100 ms of data, and after 20 ms the reader has handed all of it over.
    HostClock().Advance(20);
    EXPECT_EQ(Call("TV_PlayFileRest", 0), 0) << "all of it is in the mixer";
    // Slot 0 is still held by the ending stream, so the new one gets 1. Each then posts exactly
    // one end of its own.
    ASSERT_EQ(Start(longFile), 1);
    PlayToEnd(0);
    EXPECT_EQ(Call("TV_PlayFileRest", 1), 1);
    PlayToEnd(1);
    EXPECT_EQ(EndEvents(0), 1u);
    EXPECT_EQ(EndEvents(1), 1u);
}

TEST_F(PlayFilesOnBox, PathsAndTheirFailures)
{
    // Software mode set before the open: starting then fails with -15, while TV_StartPlayFileVol
    // answers -1.
    Get<int(int)>("TV_EnableSoftWare")(1);
    EXPECT_EQ(Start("a.wav"), -15) << "not open";
    EXPECT_EQ(Get<StartPlayFileVol>("TV_StartPlayFileVol")("a.wav", 100, 1, 0), -1);
    OpenBox();
    const Bytes data = AlawPattern(400);
    const Bytes file = Wave({}, data);

    const std::string bare = "voxtrel-play-" + std::to_string(getpid()) + ".wav";
    // The bare name is written beside the test program, not in the working folder, and removed
    // once the start has opened it.
    WriteBytes(HostFolder() / bare, file);
    int stream = Start(bare);
    fs::remove(HostFolder() / bare);
    ASSERT_EQ(stream, 0);
    EXPECT_EQ(PlayToEnd(stream), data) << "a bare name is the host program's file";

    HostBox().ClearLogs();
    stream = Start(Write("absolute.wav", file));
    ASSERT_EQ(stream, 0);
    EXPECT_EQ(PlayToEnd(stream), data);

    // A drive letter and colon, or two backslashes, mark a path to use as it is: here it
    // names a file of the working folder, not one of the host program's folder.
    const fs::path working = fs::current_path();
    fs::current_path(m_folder);
    // On Linux, backslashes and the colon are ordinary name characters, so each name is one file
    // in m_folder. It is found only because that folder is the working folder.
    for (const std::string name : {"C:\\play.wav", "\\\\server\\play.wav"}) {
        SCOPED_TRACE(name);
        WriteBytes(m_folder / name, file);
        HostBox().ClearLogs();
        stream = Start(name);
        ASSERT_EQ(stream, 0);
        EXPECT_EQ(PlayToEnd(stream), data);
    }
    // Restores the working folder so that later tests are not affected.
    fs::current_path(working);

    // 261 characters: too long for the start call (-16) and for TV_StartPlayFileVol2 (-1).
    const std::string tooLong = "/" + std::string(260, 'a');
    EXPECT_EQ(Start(tooLong), -16);
    EXPECT_EQ(Get<StartPlayFileVol2>("TV_StartPlayFileVol2")(tooLong.c_str(), 100, 1, 0, 0), -1);
    EXPECT_EQ(Start(File("missing.wav")), -2);
    EXPECT_EQ(Start(""), -2);
    // 44 header bytes with nothing after them give -4; a missing file or an empty name gives -2.
    EXPECT_EQ(Start(Write("empty.wav", Bytes(44, 0x11))), -4) << "no data after the header";
    EXPECT_EQ(Supported(File("missing.wav")), 0);
    // A seek to 10 is accepted and one to -1 refused, with no stream playing.
    EXPECT_EQ(Call("TV_PlaySeek", 10), 1);
    EXPECT_EQ(Call("TV_PlaySeek", -1), 0);
}

// Damaged headers play by the probe's rules, never reading outside the file.
TEST_F(PlayFilesOnBox, DamagedHeadersPlayTheirDataAsTheRulesSay)
{
    OpenBox();
    const Bytes data = AlawPattern(2000, 1);
    struct Case {
        const char *name;
        size_t at;
        uint32_t value;
        int supported;
    };
    // Offsets in the 44-byte layout: fmt size 16, channels 22, rate 24, bits 34, data size 40.
    // Only a too-large data size still counts as supported, yet every case plays exactly its 2000
    // data bytes.
    const Case cases[] = {
        {"0 channels", 22, 0, 0},
        {"0 bits", 34, 0, 0},
        {"a rate of 7999", 24, 7999, 0},
        {"a huge fmt size", 16, 0xFFFFFFF0u, 0},
        {"a data size past the end", 40, 0xFFFFFFF0u, 1},
    };
    for (const Case &damage : cases) {
        SCOPED_TRACE(damage.name);
        Bytes file = Wave({}, data);
        // Channels and bits are 16-bit fields and the others 32-bit, so the width written must
        // match.
        if (damage.at == 22 || damage.at == 34)
            Put16(file, damage.at, damage.value);
        else
            Put32(file, damage.at, damage.value);
        const std::string path = Write("damaged.wav", file);
        EXPECT_EQ(Supported(path), damage.supported);
        HostBox().ClearLogs();
        const int stream = Start(path);
        ASSERT_EQ(stream, 0);
        EXPECT_EQ(PlayToEnd(stream), data);
    }
}

TEST_F(PlayFilesOnBox, FilesOfSoxAndOfTheRecorderPlay)
{
    OpenBox();
    const std::string source = File("source.wav");
    // One second of a 440 Hz tone at 8 kHz, 16-bit mono. Every conversion below should play about
    // 8000 bytes, within 1 %.
    ASSERT_EQ(std::system(("sox -n -r 8000 -c 1 -b 16 '" + source +
                           "' synth 1 sine 440 vol 0.5 2>/dev/null")
                              .c_str()),
              0)
        << "sox missing";
    struct SoxCase {
        const char *name;
        const char *options;
        double bytes;
    };
    const SoxCase soxCases[] = {
        {"A-law with a fact chunk", "-e a-law -b 8", 8000},
        {"8-bit PCM", "-e unsigned-integer -b 8", 8000},
        {"16-bit PCM", "-e signed-integer -b 16", 8000},
        {"stereo", "-e signed-integer -b 16 -c 2", 8000},
        {"11025 Hz", "-e signed-integer -b 16 -r 11025", 8000},
    };
    for (const SoxCase &made : soxCases) {
        SCOPED_TRACE(made.name);
        const std::string path = File("sox.wav");
        ASSERT_EQ(std::system(("sox '" + source + "' " + made.options + " '" + path + "'").c_str()),
                  0);
        EXPECT_EQ(Supported(path), 1);
        HostBox().ClearLogs();
        const int stream = Start(path);
        ASSERT_EQ(stream, 0);
        const Bytes played = PlayToEnd(stream);
        EXPECT_NEAR(static_cast<double>(played.size()), made.bytes, made.bytes / 100);
        const Bytes file = ReadBytes(path);
        // "fact" at offset 38 means the 18-byte fmt layout, with data from 58. Those bytes must
        // play unchanged.
        if (std::string(file.begin() + 38, file.begin() + 42) == "fact") {
            EXPECT_EQ(played, Bytes(file.begin() + 58, file.end()));
        } else {
            // rfind with position 0 is a starts-with test: without a fact chunk the case must not
            // be the A-law one.
            EXPECT_NE(std::string(made.name).rfind("A-law", 0), 0u) << "sox wrote no fact chunk";
        }
    }

    // The recorder's formats 0, 1 and 3: a second and the half second added at the stop.
    for (int format : {0, 1, 3}) {
        SCOPED_TRACE(format);
        const std::string path = File("recorded" + std::to_string(format));
        EXPECT_EQ(Call("TV_SetRecordFileFormate", format), 1);
        ASSERT_EQ(Get<int(const char *, int, int)>("TV_StartRecordFile")(path.c_str(), 0, 0), 0);
        // Records for one second, then stops.
        HostClock().Advance(1000);
        EXPECT_EQ(Get<int(int, int)>("TV_StopRecordFile")(0, 0), 1);
        EXPECT_EQ(Supported(path), 1);
        HostBox().ClearLogs();
        const int stream = Start(path);
        ASSERT_EQ(stream, 0);
        const Bytes played = PlayToEnd(stream);
        const Bytes file = ReadBytes(path);
        uint32_t counted = 0;
        // The data size at offset 40, copied as it lies in the file.
        std::memcpy(&counted, &file[40], 4);
        // Format 1 is expected to play one byte for every two data bytes; formats 0 and 3 play one
        // for one.
        EXPECT_EQ(played.size(), format == 1 ? counted / 2 : counted);
        if (format == 0) {
            // Only format 0 is compared byte for byte, from the 44-byte header on.
            EXPECT_EQ(played, Bytes(file.begin() + 44, file.end()));
        }
    }
}

TEST_F(PlayFilesOnBox, UnpluggingStopsEveryStream)
{
    OpenBox();
    const std::string path = Write("loop.wav", Wave({}, AlawPattern(800)));
    ASSERT_EQ(Start(path, 1), 0);
    ASSERT_EQ(Start(path, 1), 1);
    HostClock().Advance(300);
    HostBox().Unplug();
    // The removal of device 0 must be posted within 200. By then both looping streams have
    // stopped.
    ASSERT_TRUE(m_window.WaitForDevice(0, 200));
    EXPECT_EQ(Call("TV_PlayFileRest", 0), 0);
    EXPECT_EQ(Call("TV_PlayFileRest", 1), 0);
    // Stopping an already stopped stream returns 0.
    EXPECT_EQ(Call("TV_StopPlayFile", 0), 0) << "already stopped";
}

} // namespace
