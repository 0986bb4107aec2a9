// The virtual sound card through the loaded library on the emulated box, with the driver
// peer as its own process: the peer's tone reaches the line mixed with a play file, and its
// record stream hears the far end.

#include "tests/support/hang_guard.h"
#include "tests/voxtrel/dlopen_box/box_fixture.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/voxtrel/sound_card/driver_side.h"
#include "tools/sound-card-peer/peer_wave_file.h"
#include "voxtrel/audio/drivers32_file.h"
#include "voxtrel/audio/sound_card_objects.h"
#include "voxtrel/codecs/g711.h"

// posix_spawn is handed the current environment, so a variable set with setenv just before a spawn
// reaches the child.
extern char **environ;

namespace {

namespace fs = std::filesystem;
using Samples = std::vector<int16_t>;
using Bytes = std::vector<uint8_t>;
using voxtrel::device::EmulatedLine;
using namespace voxtrel::audio;

// Ids the spawned peer asks with. A request shows as the id in word 0 of the play or record
// control section.
constexpr uint32_t kPeerPlayId = 0x1a;
constexpr uint32_t kPeerRecordId = 0x2b;
// When this variable is set, the re-run test binary acts as the second process.
constexpr const char *kChildVariable = "VOXTREL_SOUND_CARD_SECOND_PROCESS";

// Waits for the other process; it has no clock of ours to drive.
template <typename Condition>
bool WaitFor(Condition condition)
{
    // Spins, yielding the thread, until the condition holds. It returns false once HangGuard has
    // passed, so the caller's ASSERT reports where it stalled instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + HangGuard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// argv points into the caller's strings, which live until the call returns. argv[0] is used as a
// path, with no search of PATH. Returns -1 if the spawn fails.
pid_t Spawn(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// Returns -1 if waitpid fails or the child did not exit normally, for example when it was killed
// by a signal.
int ExitStatus(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The word is read through atomic_ref because another process writes the same shared bytes. The
// offset must be a multiple of 4.
uint32_t Slot(voxtrel::SharedSection &control, uint32_t offset)
{
    return std::atomic_ref<uint32_t>(
               *reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(control.View()) + offset))
        .load();
}

void SetSlot(voxtrel::SharedSection &control, uint32_t offset, uint32_t value)
{
    std::atomic_ref<uint32_t>(
        *reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(control.View()) + offset))
        .store(value);
}

// Runs the recursion s = x + c*s1 - s2 and ends with s1² + s2² - c*s1*s2. Divided by count², a
// sine of amplitude A whose frequency falls on a bin gives about (A/2)². For example, with 1000 Hz
// over 1600 samples at 8000 Hz (bin 200), a tone of 8000 gives a square root near 4000.
double Power(const Samples &samples, size_t from, size_t count, double frequency)
{
    // Goertzel, normalised by the window length.
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / 8000);
    double previous = 0;
    double before = 0;
    for (size_t i = from; i < from + count; ++i) {
        const double current = samples[i] + coefficient * previous - before;
        before = previous;
        previous = current;
    }
    return (previous * previous + before * before - coefficient * previous * before) /
           static_cast<double>(count * count);
}

// Before the box is set up, the fixture writes a drivers32 file that names the wave driver in
// wave2 and points the variable at it. TearDown kills and reaps a peer that is still running, then
// tears down the box, unsets the variable and removes the folder.
class SoundCardOnBox : public DlopenBox {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("voxtrel-sound-card-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        std::ofstream(m_folder / "drivers32") << "wave=wdmaud.drv\nwave2=ZWAUDRV.DLL\n";
        setenv(kDrivers32Variable, (m_folder / "drivers32").c_str(), 1);
        DlopenBox::SetUp();
    }
    void TearDown() override
    {
        if (m_peer > 0) {
            kill(m_peer, SIGKILL);
            waitpid(m_peer, nullptr, 0);
        }
        DlopenBox::TearDown();
        unsetenv(kDrivers32Variable);
        fs::remove_all(m_folder);
    }
    // Opens the box, goes off hook and advances 200 ms. It then opens both control sections, which
    // must already exist because they are opened with kOpenExisting.
    void OpenOffHook()
    {
        HostBox().Plug();
        ASSERT_EQ(Open(), 1);
        ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
        HostClock().Advance(200);
        ASSERT_TRUE(m_playControl.OpenSection(kPlayControlName, kControlBytes,
                                              voxtrel::SharedSection::kOpenExisting));
        ASSERT_TRUE(m_recordControl.OpenSection(kRecordControlName, kControlBytes,
                                                voxtrel::SharedSection::kOpenExisting));
    }
    fs::path m_folder;
    pid_t m_peer = -1;
    voxtrel::SharedSection m_playControl;
    voxtrel::SharedSection m_recordControl;
};

TEST_F(SoundCardOnBox, InstalledDriverFileIsFound)
{
    EXPECT_EQ(Call("TV_IsInstallAudio"), 1);
    // The file is replaced by a name of only three characters, which never matches, and the next
    // call reads the new file.
    std::ofstream(m_folder / "drivers32") << "wave=zwa\n";
    EXPECT_EQ(Call("TV_IsInstallAudio"), 0);
}

TEST_F(SoundCardOnBox, PeerToneReachesTheLineAndItsRecordStreamHearsTheFarEnd)
{
    OpenOffHook();
    EXPECT_EQ(Slot(m_playControl, kActiveFlagOffset), 1u);
    EXPECT_EQ(Slot(m_recordControl, kActiveFlagOffset), 1u);

    // A second of 1 kHz from the peer, and a play file of a steady level at the same time.
    Samples tone(8000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 1000 * i / 8000.0));
    ASSERT_TRUE(WritePcmWave(m_folder / "tone.wav", tone));
    // Two seconds at a steady 3000 play from the file alongside the peer's tone.
    ASSERT_TRUE(WritePcmWave(m_folder / "level.wav", Samples(16000, 3000)));

    // The far end: a sequence of A-law values that never repeats in a short window.
    Bytes farEnd(40000);
    // A linear congruential sequence; each value is bits 16 to 23 of the new seed.
    uint32_t seed = 12345;
    for (uint8_t &value : farEnd) {
        seed = seed * 1103515245u + 12345u;
        value = static_cast<uint8_t>(seed >> 16);
    }
    const int64_t now = Now();
    HostBox().Script([&](EmulatedLine &line) { line.FarEnd(now, farEnd); });

    constexpr size_t kRecorded = 8000;
    // m_peer is set at once, so TearDown kills the peer if an assertion stops the test early.
    const pid_t peer = m_peer = Spawn({VOXTREL_SOUND_CARD_PEER, "--play", m_folder / "tone.wav",
                              "--record", m_folder / "heard.wav", "--samples",
                              std::to_string(kRecorded)});
    ASSERT_GT(peer, 0);
    voxtrel::SharedSection play;
    voxtrel::SharedSection record;
    ASSERT_TRUE(WaitFor([&] {
        return Slot(m_playControl, 0) == kPeerPlayId && Slot(m_recordControl, 0) == kPeerRecordId;
    })) << "the peer asks for its streams";
    ASSERT_TRUE(play.OpenSection(StreamObjectName(kPlayDataPrefix, kPeerPlayId).c_str(),
                                 kPlayDataBytes, voxtrel::SharedSection::kOpenExisting));
    ASSERT_TRUE(record.OpenSection(StreamObjectName(kRecordDataPrefix, kPeerRecordId).c_str(),
                                   kRecordDataBytes, voxtrel::SharedSection::kOpenExisting));
    // One 10 ms tick lets the bridges take both requests and clear word 0.
    HostClock().Advance(10);
    EXPECT_EQ(Slot(m_playControl, 0), 0u) << "the requests were taken";
    EXPECT_EQ(Slot(m_recordControl, 0), 0u);

    // The play file is started while the peer's tone is also playing. Any result above -1 counts
    // as success.
    ASSERT_GT(Get<int(const char *, int, int, int)>("TV_StartPlayFileVol")(
                  (m_folder / "level.wav").c_str(), 100, 1, 0),
              -1);
    // Only line bytes sent after this point are examined later.
    const size_t playedBefore = HostBox().PlayReceived().size();
    // Each step waits until the peer has refilled its play data and taken its record data;
    // the play bridge takes one section of 128 samples per step.
    int status = -1;
    // Reaps the peer once with WNOHANG and keeps its status. m_peer is reset so that TearDown does
    // not signal a pid that has already been reaped.
    auto peerEnded = [&] {
        if (m_peer > 0 && waitpid(peer, &status, WNOHANG) == peer)
            m_peer = -1;
        return m_peer < 0;
    };
    // Rounded up: 8000 tone samples / 128 per section is 62.5, so 63 steps carry tone.
    const size_t toneSteps = (tone.size() + kPlayDataSamples - 1) / kPlayDataSamples;
    // Each step waits for record data to be taken (count 0). While tone remains, it also waits for
    // fresh play data. Only then does it advance 10 ms, so the emulated clock never outruns the
    // peer. The loop stops after 400 steps or when the peer exits.
    for (size_t step = 0; step < 400 && !peerEnded(); ++step) {
        ASSERT_TRUE(WaitFor([&] { return LoadCount(record) == 0 || peerEnded(); })) << step;
        if (step < toneSteps) {
            ASSERT_TRUE(WaitFor([&] { return LoadCount(play) > 0 || peerEnded(); })) << step;
        }
        HostClock().Advance(10);
    }
    ASSERT_TRUE(peerEnded());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the peer got its samples and its whole file was taken";

    // The line carried the tone over the play file's level.
    Bytes played = HostBox().PlayReceived();
    played.erase(played.begin(), played.begin() + static_cast<long>(playedBefore));
    Samples line(played.size());
    voxtrel::AlawBufferToLinear(played.data(), static_cast<int32_t>(played.size()), line.data());
    // Samples 800 to 2399 are 0.1 s to 0.3 s in, a window of 1600 samples.
    ASSERT_GT(line.size(), 2400u);
    double mean = 0;
    for (size_t i = 800; i < 2400; ++i)
        mean += line[i];
    mean /= 1600;
    // 1600 samples are 200 whole periods of 1 kHz, so the tone averages out and the file's level
    // of 3000 remains.
    EXPECT_NEAR(mean, 3000, 300) << "the play file's level";
    // 1500 Hz is a reference bin: the 1 kHz power must exceed it a hundredfold.
    EXPECT_GT(Power(line, 800, 1600, 1000), 100 * Power(line, 800, 1600, 1500));
    // A tone of amplitude 8000 gives about 4000 here, so 3000 is only met at full level.
    EXPECT_GT(std::sqrt(Power(line, 800, 1600, 1000)), 3000) << "the tone, at full level";

    // The peer heard the far end in order, without a gap.
    const auto heard = ReadPcmWave(m_folder / "heard.wav");
    ASSERT_TRUE(heard);
    ASSERT_GE(heard->size(), kRecorded);
    Samples expected(farEnd.size());
    voxtrel::AlawBufferToLinear(farEnd.data(), static_cast<int32_t>(farEnd.size()),
                                expected.data());
    // From its second block on (the first was on the line as the streams opened), the
    // recording is one run of the far end's sound.
    constexpr size_t kBlock = 80;
    // Sixteen samples from the start of the second recorded block locate one place in the decoded
    // far end. From there, the whole rest of the recording must match sample for sample.
    const auto start = std::search(expected.begin(), expected.end(), heard->begin() + kBlock,
                                   heard->begin() + kBlock + 16);
    ASSERT_NE(start, expected.end()) << "the recording is the far end's sound";
    // The far end must have enough samples left after the match to cover the rest of the
    // recording.
    ASSERT_GE(static_cast<size_t>(expected.end() - start), heard->size() - kBlock);
    EXPECT_TRUE(std::equal(heard->begin() + kBlock, heard->end(), start)) << "in order, unbroken";
    // Disable clears the play section's active flag.
    EXPECT_EQ(Call("TV_Disable"), 1);
    EXPECT_EQ(Slot(m_playControl, kActiveFlagOffset), 0u);
}

TEST_F(SoundCardOnBox, ASecondProcessDoesNotRunTheBridges)
{
    // In the child, the same test runs with the variable set, so it takes this branch.
    if (std::getenv(kChildVariable) != nullptr) {
        // The second process: it opens and closes the box while the first holds the lock.
        HostBox().Plug();
        ASSERT_EQ(Open(), 1);
        HostClock().Advance(100);
        EXPECT_EQ(Call("TV_Disable"), 1);
        return;
    }
    OpenOffHook();
    // A request that a running bridge would take or clear at its start.
    SetSlot(m_playControl, 36, 0x77);
    SetSlot(m_recordControl, 36, 0x77);
    setenv(kChildVariable, "1", 1);
    // /proc/self/exe re-runs this test binary, filtered to this one test.
    const pid_t child = Spawn({"/proc/self/exe",
                               "--gtest_filter=SoundCardOnBox.ASecondProcessDoesNotRunTheBridges"});
    // The child received its copy of the environment at spawn, so the variable is removed right
    // away. Later tests in this process then take the normal path.
    unsetenv(kChildVariable);
    ASSERT_GT(child, 0);
    EXPECT_EQ(ExitStatus(child), 0);
    // The child's open and close must not have touched the planted words.
    EXPECT_EQ(Slot(m_playControl, 36), 0x77u) << "the second process left the sections alone";
    EXPECT_EQ(Slot(m_recordControl, 36), 0x77u);
    EXPECT_EQ(Slot(m_playControl, kActiveFlagOffset), 1u);
    // The planted words are cleared again before the box is disabled.
    SetSlot(m_playControl, 36, 0);
    SetSlot(m_recordControl, 36, 0);
    EXPECT_EQ(Call("TV_Disable"), 1);
    EXPECT_EQ(Slot(m_recordControl, kActiveFlagOffset), 0u);
}

// The test plays the driver's side itself, one poll per recorded block of 10 ms.
TEST_F(SoundCardOnBox, HeldPollsMixesAndMissedChunksOnTheLine)
{
    OpenOffHook();
    // Driver sides made by the test play the peer's part here. The play side has three streams,
    // and idle never gets data. The record side has busy, which keeps a count of 4, and ready.
    DriverSide player(true);
    DriverSide recorder(false);
    auto &loud = player.Ask(0x41, 0);
    auto &shorter = player.Ask(0x42, 1);
    auto &idle = player.Ask(0x43, 2);
    auto &busy = recorder.Ask(0x51, 0);
    auto &ready = recorder.Ask(0x52, 1);
    DriverSide::Put(busy, Samples(4, 1), 4);
    // One tick takes all five requests.
    HostClock().Advance(10);
    ASSERT_EQ(player.Word(8), 0u) << "the requests were taken";
    ASSERT_EQ(recorder.Word(4), 0u);

    DriverSide::Put(loud, Samples(100, 30000), 100);
    DriverSide::Put(shorter, Samples(60, 20000), 60);
    const size_t before = HostBox().PlayReceived().size();
    // Like the one-process test: idle holds the mix back for three 10 ms polls, and the fourth
    // empty poll mixes without it.
    for (int poll = 1; poll <= 3; ++poll) {
        HostClock().Advance(10);
        EXPECT_EQ(LoadCount(loud.section), 100) << "held back by the idle stream, poll " << poll;
        EXPECT_FALSE(loud.event.TryTake());
    }
    HostClock().Advance(10);
    EXPECT_EQ(LoadCount(loud.section), 0) << "the fourth empty poll skips the idle stream";
    EXPECT_EQ(LoadCount(shorter.section), 0);
    EXPECT_TRUE(loud.event.TryTake());
    EXPECT_TRUE(idle.event.TryTake());
    // 100 more ms let the mixed samples reach the line.
    HostClock().Advance(100);

    Bytes played = HostBox().PlayReceived();
    played.erase(played.begin(), played.begin() + static_cast<long>(before));
    // The first 60 samples are 30000 + 20000 clipped to 32767. The remaining 40 are the loud
    // stream's 30000 alone.
    EXPECT_EQ(std::count(played.begin(), played.end(), voxtrel::LinearToAlaw(32767)), 60)
        << "60 loud sums, clipped";
    EXPECT_EQ(std::count(played.begin(), played.end(), voxtrel::LinearToAlaw(30000)), 40)
        << "the rest of the 100 samples";

    EXPECT_EQ(LoadCount(busy.section), 4) << "a stream that keeps its count misses chunks";
    EXPECT_TRUE(busy.event.TryTake()) << "yet is signalled";
    EXPECT_GT(LoadCount(ready.section), 0);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

// What sox reads from a wave file, as 16-bit samples; empty when it cannot.
Samples ReadBySox(const fs::path &file)
{
    // sox (-D, no dither) writes raw signed 16-bit mono samples at 8000 Hz next to the file, in
    // host byte order. Any non-zero exit status gives an empty result, and an odd trailing byte is
    // dropped.
    const fs::path raw = file.string() + ".raw";
    if (std::system(("sox -D '" + file.string() + "' -t raw -e signed-integer -b 16 -c 1 -r 8000 '" +
                     raw.string() + "'")
                        .c_str()) != 0)
        return {};
    std::ifstream input(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(input), {}};
    Samples samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST_F(SoundCardOnBox, RecorderFilesOfEveryFormatReadBack)
{
    OpenOffHook();
    using StartSound = int(const char *, int, int, int);
    using CopyPath = int(char *, int);
    // Formats 0 to 3 each record one second of the far end with the line side alone. Format 3 is
    // first decoded to a new wave file with TV_DecodeG729File, which must return more than 8000.
    // sox must then read about 12000 samples: 8000 plus the half second of silence. The bounds of
    // 11000 and 12600 leave room for the format's framing.
    for (int format = 0; format <= 3; ++format) {
        SCOPED_TRACE(format);
        // A second of 1 kHz from the far end, the line side alone.
        Bytes tone(8000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = voxtrel::LinearToAlaw(
                static_cast<int16_t>(6000 * std::sin(2 * M_PI * 1000 * i / 8000.0)));
        const int64_t now = Now();
        HostBox().Script([&](EmulatedLine &line) { line.FarEnd(now, tone); });
        ASSERT_EQ(Call("TV_SetRecordFileFormate", format), 1);
        const fs::path file = m_folder / ("call" + std::to_string(format) + ".wav");
        ASSERT_EQ(Get<StartSound>("TV_StartSoundRecordFile")(file.c_str(), 1, 0, 0), 1);
        EXPECT_EQ(Call("TV_IsSoundRecordFile"), 1);
        char path[512];
        // The path can only be read once recording has stopped; before that, the call returns -1.
        EXPECT_EQ(Get<CopyPath>("TV_GetSoundRecordFilePath")(path, sizeof(path)), -1);
        HostClock().Advance(1000);
        EXPECT_EQ(Call("TV_StopSoundRecordFile"), 1);
        EXPECT_EQ(Call("TV_IsSoundRecordFile"), 0);
        ASSERT_EQ(Get<CopyPath>("TV_GetSoundRecordFilePath")(path, sizeof(path)), 1);
        EXPECT_EQ(file.string(), path);

        fs::path readable = file;
        if (format == 3) {
            readable = m_folder / "decoded.wav";
            EXPECT_GT(Get<int(const char *, const char *)>("TV_DecodeG729File")(file.c_str(),
                                                                               readable.c_str()),
                      8000);
        }
        const Samples samples = ReadBySox(readable);
        ASSERT_GE(samples.size(), 11000u) << "a second and the half second of silence";
        EXPECT_LE(samples.size(), 12600u);
        // 4000 samples at 8000 Hz put 1 kHz on bin 500. A tone of 6000 gives about 3000, above
        // 2000.
        EXPECT_GT(std::sqrt(Power(samples, 2000, 4000, 1000)), 2000) << "the far end's tone";
        EXPECT_LT(std::abs(samples[samples.size() - 100]), 200) << "silence at the end";
    }
}

} // namespace
