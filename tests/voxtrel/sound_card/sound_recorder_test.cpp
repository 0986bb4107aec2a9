// The sound recorder's mix of the line side and the sound card's side, and the driver file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "voxtrel/audio/drivers32_file.h"
#include "voxtrel/audio/record_file_header.h"
#include "voxtrel/audio/sound_recorder.h"
#include "voxtrel/codecs/g711.h"

namespace {

namespace fs = std::filesystem;
using voxtrel::audio::SoundRecorder;
using Samples = std::vector<int16_t>;

// Each test gets its own folder under the temp directory, named by process id and test name, and
// TearDown removes it.
class SoundRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("voxtrel-sound-recorder-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Drops the first 44 bytes, the wave header. The min keeps a file shorter than the header from
    // indexing past its end.
    std::vector<uint8_t> Data(const fs::path &file)
    {
        std::ifstream input(file, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(input), {}};
        return {bytes.begin() + std::min<size_t>(44, bytes.size()), bytes.end()};
    }
    // Blocks of 80 samples from both sides, as the record path hands them.
    void Feed(SoundRecorder &recorder, int blocks, int16_t line, int16_t played)
    {
        const Samples lineBlock(80, line);
        const Samples playedBlock(80, played);
        for (int i = 0; i < blocks; ++i) {
            if (played != 0)
                recorder.AddPlayed(playedBlock.data(), 80);
            recorder.AddRecorded(lineBlock.data(), 80, 1.0f);
        }
    }
    fs::path folder;
};

// 100 blocks give 8000 samples on each side, so every byte of the first 8000 is A-law of 1000 +
// 2000. Stop appends 4000 more bytes (half a second at 8000 Hz), making 12000. A second Start
// while a file is open, or a second Stop, returns -1. The file is left readable and writable by
// its owner only. CopyPath into 3 bytes returns -3.
TEST_F(SoundRecorderTest, BothSidesAreSummedAndTheStopAddsHalfASecond)
{
    SoundRecorder recorder;
    const fs::path file = folder / "both.wav";
    ASSERT_EQ(recorder.Start(file.c_str(), 1, 0), 1);
    EXPECT_EQ(recorder.Start(file.c_str(), 1, 0), -1) << "a file is open";
    Feed(recorder, 100, 1000, 2000);
    EXPECT_EQ(recorder.Stop(), 1);
    EXPECT_EQ(recorder.Stop(), -1);
    const auto data = Data(file);
    ASSERT_EQ(data.size(), 12000u);
    EXPECT_EQ(std::count(data.begin(), data.begin() + 8000, voxtrel::LinearToAlaw(3000)), 8000);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    char path[512];
    EXPECT_EQ(recorder.CopyPath(path, 3), -3);
    EXPECT_EQ(recorder.CopyPath(path, sizeof(path)), 1);
    EXPECT_EQ(file.string(), path);
}

// With the line side on, data is written in pieces of 40000 samples. 499 blocks are 39920 samples
// and write nothing; the 500th block reaches 40000 and the file grows by exactly that. CopyPath
// returns -1 while a recording runs.
TEST_F(SoundRecorderTest, TheLineSideAloneWaitsFor40000Samples)
{
    SoundRecorder recorder;
    const fs::path file = folder / "line.wav";
    ASSERT_EQ(recorder.Start(file.c_str(), 1, 0), 1);
    char path[512];
    EXPECT_EQ(recorder.CopyPath(path, sizeof(path)), -1) << "while recording";
    Feed(recorder, 499, 1000, 0);
    EXPECT_EQ(fs::file_size(file), 44u) << "nothing before 40000 samples";
    Feed(recorder, 1, 1000, 0);
    EXPECT_EQ(fs::file_size(file), 44u + 40000u);
    // The sum clips at the 16-bit limit.
    Feed(recorder, 10, 30000, 30000);
    EXPECT_EQ(recorder.Stop(), 5);
    const auto data = Data(file);
    // Byte 40000 is the first after the first written piece: 30000 + 30000 clipped to 32767.
    EXPECT_EQ(data[40000], voxtrel::LinearToAlaw(32767));
}

// With the line side off, samples gathered while paused are dropped. Only 200 blocks, 16000
// samples of the played value, are kept, followed by 4000 bytes at Stop. Pause after Stop returns
// 0.
TEST_F(SoundRecorderTest, WithTheLineSideOffTheSoundCardIsWrittenAtStop)
{
    SoundRecorder recorder;
    const fs::path file = folder / "card.wav";
    ASSERT_EQ(recorder.Start(file.c_str(), 0, 0), 1);
    Feed(recorder, 100, 1000, 2000);
    EXPECT_EQ(recorder.Pause(), 1);
    Feed(recorder, 100, 1000, 2000);
    EXPECT_EQ(recorder.Resume(), 1);
    Feed(recorder, 100, 1000, 2000);
    EXPECT_EQ(recorder.Stop(), 2);
    const auto data = Data(file);
    ASSERT_EQ(data.size(), 20000u);
    EXPECT_EQ(std::count(data.begin(), data.begin() + 16000, voxtrel::LinearToAlaw(2000)), 16000);
    EXPECT_EQ(recorder.Pause(), 0);
}

// A missing folder, append mode on a file that does not exist, and a null path all fail. With no
// file, CopyPath returns -2.
TEST_F(SoundRecorderTest, BadPathsAndAppendToAMissingFileFail)
{
    SoundRecorder recorder;
    EXPECT_EQ(recorder.Start((folder / "no" / "such.wav").c_str(), 1, 0), -1);
    EXPECT_EQ(recorder.Start((folder / "missing.wav").c_str(), 1, 1), -1);
    EXPECT_EQ(recorder.Start(nullptr, 1, 0), -1);
    char path[16];
    EXPECT_EQ(recorder.CopyPath(path, sizeof(path)), -2);
    EXPECT_FALSE(recorder.IsOpen());
}

// Only value names wave and waveN with a single digit count. The driver name is compared without
// regard to case and with or without its extension. Three characters never match, while four
// already do.
struct Drivers32Case {
    const char *name;
    const char *text;
    bool installed;
};

const Drivers32Case kDrivers32Cases[] = {
    {"wave2 in capitals with extension", "wave=wdmaud.drv\nwave1=other.drv\nwave2=ZWAUDRV.DLL\n",
     true},
    {"plain wave", "wave=zwaudrv\r\n", true},
    {"three characters never match", "wave=zwa\n", false},
    {"four characters match", "wave3=ZwAu\n", true},
    {"other value names", "midi=zwaudrv.dll\nwave10=zwaudrv.dll\n", false},
    {"different name", "wave=zwaudio.dll\n", false},
    {"no lines", "", false},
};

TEST(Drivers32File, ValuesAreComparedWithTheDriverName)
{
    for (const Drivers32Case &c : kDrivers32Cases)
        EXPECT_EQ(voxtrel::audio::Drivers32NamesWaveDriver(c.text), c.installed) << c.name;
}

// The environment variable names the file. If it is unset, or the file does not exist, the result
// is not installed. The check reads the file on each call, so writing the file flips the result.
// The variable is unset again at the end.
TEST(Drivers32File, NoVariableOrNoFileGivesNotInstalled)
{
    unsetenv(voxtrel::audio::kDrivers32Variable);
    EXPECT_FALSE(voxtrel::audio::WaveDriverInstalled());
    const fs::path file =
        fs::temp_directory_path() / ("voxtrel-drivers32-" + std::to_string(getpid()));
    setenv(voxtrel::audio::kDrivers32Variable, file.c_str(), 1);
    EXPECT_FALSE(voxtrel::audio::WaveDriverInstalled());
    std::ofstream(file) << "wave2=ZWAUDRV.DLL\n";
    EXPECT_TRUE(voxtrel::audio::WaveDriverInstalled());
    fs::remove(file);
    unsetenv(voxtrel::audio::kDrivers32Variable);
}

} // namespace
