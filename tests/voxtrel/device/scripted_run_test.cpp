/*
 * Runs a ten-minute scripted session on the emulated box twice and checks that both runs log the
 * same things, and checks that a hand-written WAV file reads back as the A-law the codec produces.
 * An EmulatedBox follows a script of absolute clock times and acts as the DeviceLayer's transport.
 * LineControl sets control bits on that layer, and the status, record and play callbacks collect
 * what happens. All logged times are offsets from the run's start, so two runs that begin at
 * different clock times can still be compared field by field.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/voxtrel/device/driven_host.h"
#include "voxtrel/api/line_control.h"
#include "voxtrel/codecs/g711.h"
#include "voxtrel/device/device_layer.h"
#include "voxtrel/device/emulator/emulated_box.h"

namespace {

using namespace voxtrel;
using namespace voxtrel::device;

// One status callback as it arrived: its time as an offset from the run start, the first byte of
// the status frame, and the info fields. The defaulted equality lets a whole log be compared at
// once.
struct StatusEntry {
    int64_t time;
    uint8_t status;
    uint32_t flags;
    int32_t failedReads;
    bool operator==(const StatusEntry &) const = default;
};

// Everything a run shows from outside, with every time made relative to the start. The defaulted
// equality makes two runs comparable with EXPECT_EQ.
struct RunLogs {
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> commands;
    std::vector<std::tuple<int64_t, int, int>> played;
    std::vector<StatusEntry> statuses;
    std::vector<uint8_t> recorded;
    std::vector<int32_t> playNotifications;
    bool operator==(const RunLogs &) const = default;
};

struct StatusRecorder {
    int64_t start = 0;
    std::vector<StatusEntry> entries;

    // Status callback: `user` is the StatusRecorder passed at registration. Each frame adds one
    // entry stamped with the test clock minus `start`.
    static void Take(const uint8_t *frame, const StatusInfo &info, void *user)
    {
        auto *self = static_cast<StatusRecorder *>(user);
        int64_t now = TestClock().NowMillisecondsLocked() - self->start;
        self->entries.push_back({now, frame[0], info.flags, info.failedReads});
    }
};

// Ten minutes of a line: an incoming call with caller ID answered on the
// telephone, far-end speech, the PC seizing the line and playing, a
// microphone plugged, the box pulled out and plugged in again, a second call.
RunLogs RunTenMinutes()
{
    // Every run starts on a whole second of the clock.
    TestClock().Advance(1000 - TestClock().NowMilliseconds() % 1000);
    // This is taken after the clock has been rounded up, so every script time below lands on the
    // same offset in each run.
    const int64_t start = TestClock().NowMilliseconds();
    EmulatedBox box(TestClock());
    // Script times are absolute clock values, so each one is written as `start` plus an offset in
    // milliseconds.
    box.Script([&](EmulatedLine &line) {
        line.Rings(start + 5000, 4);
        line.CallerIdAfterFirstRing(PatternBytes(1600, 21));
        line.Telephone(start + 21500, true);
        // The far end sends 30 * 8000 = 240000 pattern bytes.
        line.FarEnd(start + 22000, PatternBytes(30 * 8000, 22));
        line.Telephone(start + 60000, false);
        line.Microphone(start + 70000, true);
        line.Rings(start + 400000, 2, 1000, 4000);
    });
    box.Plug();

    DeviceLayer layer;
    layer.SetTransport(&box);
    LineControl control;
    control.SetDeviceLayer(&layer);
    StatusRecorder statuses{start, {}};
    TestRecordSink record;
    TestPlaySource source{PatternBytes(24000, 23), 0, {}};
    // Moves the test clock forward to `start + time`. The calls below use increasing offsets, so
    // each one advances from where the previous one stopped.
    auto at = [&](int64_t time) { TestClock().Advance(start + time - TestClock().NowMilliseconds()); };

    // 0 means the open succeeded. No status frame buffer is passed.
    EXPECT_EQ(layer.OpenLayer(nullptr, 0, 0, 0), 0);
    control.WriteControlA(LineControl::kStartA);
    // The consumers are registered after the open, so the recorded statuses begin only once the
    // layer is running.
    layer.RegisterStatusConsumer(&StatusRecorder::Take, &statuses);
    layer.RegisterRecordConsumer(&TestRecordSink::Take, &record);
    layer.RegisterPlaySource(&TestPlaySource::Fill, &TestPlaySource::Notify, &source);

    at(30000);
    control.SetBitsA(LineControl::kSeized, true);
    control.SetBitsA(LineControl::kPlayPath, true);
    // The seize and play-path bits are set first, and then the player is kicked to start pulling
    // from `source`.
    layer.KickPlayer();
    at(90000);
    control.SetBitsA(LineControl::kSeized, false);
    control.SetRecordSource(0, 1);
    at(300000);
    // The box is gone for five seconds. The assertions expect exactly one status to report that
    // removal.
    box.Unplug();
    at(305000);
    box.Plug();
    at(410000);
    control.SetBitsA(LineControl::kSeized, true);
    // Rewinding the source makes the second play send the same 24000 bytes again, which is what
    // the per-destination byte totals check.
    source.position = 0;
    layer.KickPlayer();
    at(600000);
    // The layer is closed before the logs are copied, so its threads stop before their data is
    // read.
    layer.CloseLayer(false);

    RunLogs logs;
    // Box times are converted to offsets from `start`, matching the status entries.
    for (const auto &command : box.Commands())
        logs.commands.emplace_back(command.time - start, command.bytes);
    for (const auto &played : box.PlayLog())
        logs.played.emplace_back(played.time - start, played.destination, played.count);
    logs.statuses = statuses.entries;
    logs.recorded = record.bytes;
    logs.playNotifications = source.notifications;
    return logs;
}

TEST(ScriptedRun, TenMinutesTwiceGiveIdenticalLogs)
{
    // Wall-clock time is printed for information only. No assertion depends on it.
    auto began = std::chrono::steady_clock::now();
    RunLogs first = RunTenMinutes();
    RunLogs second = RunTenMinutes();
    auto took = std::chrono::steady_clock::now() - began;
    std::printf("two ten-minute runs took %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

    // The run did what its script says.
    EXPECT_GT(first.statuses.size(), 59000u);
    // Exactly two play notifications, each with the value 1, one for each play.
    EXPECT_EQ(first.playNotifications, (std::vector<int32_t>{1, 1}));
    int removals = 0;
    for (const StatusEntry &entry : first.statuses)
        removals += (entry.flags & kPresentFlag) == 0 && entry.failedReads > 0;
    EXPECT_EQ(removals, 1);
    // The first play went to the line; the second, after the record source
    // opened the path to the telephone, to both.
    int64_t bytes[4] = {};
    // Byte counts are summed per destination, which indexes the array, so every destination must
    // be below 4.
    for (const auto &played : first.played)
        bytes[std::get<1>(played)] += std::get<2>(played);
    EXPECT_EQ(bytes[EmulatedBox::kLine], 24000);
    EXPECT_EQ(bytes[EmulatedBox::kLineAndTelephone], 24000);

    // Two runs from the same script must match exactly. Any timing that depends on real threads
    // would show up here.
    EXPECT_EQ(first.commands, second.commands);
    EXPECT_EQ(first.played, second.played);
    EXPECT_EQ(first.statuses, second.statuses);
    EXPECT_EQ(first.playNotifications, second.playNotifications);
    // EXPECT_TRUE reports only the expression on a mismatch, so the two large buffers are not
    // printed.
    EXPECT_TRUE(first.recorded == second.recorded);
}

TEST(EmulatedLineSounds, WaveFilesBecomeALaw)
{
    // The arithmetic is unsigned, so small values wrap below zero. Truncating to int16 still gives
    // -10000..9999: index 0 gives -10000, and index 200 gives 19400 - 10000 = 9400.
    std::vector<int16_t> samples(800);
    for (size_t index = 0; index < samples.size(); ++index)
        samples[index] = static_cast<int16_t>((index * 97) % 20000 - 10000);
    // The process id in the name keeps concurrent test processes from sharing the file.
    auto path = std::filesystem::temp_directory_path() /
                ("voxtrel-line-" + std::to_string(getpid()) + ".wav");
    {
        std::ofstream file(path, std::ios::binary);
        // These write in host byte order, which matches the little-endian WAV fields on
        // little-endian hosts.
        auto put32 = [&](uint32_t value) { file.write(reinterpret_cast<char *>(&value), 4); };
        auto put16 = [&](uint16_t value) { file.write(reinterpret_cast<char *>(&value), 2); };
        uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
        file.write("RIFF", 4);
        // The RIFF size counts everything after its own 8-byte header: "WAVE" (4), the fmt chunk
        // header (8), the fmt body (16) and the data chunk header (8) make 36, plus 1600 data
        // bytes gives 1636.
        put32(36 + dataBytes);
        file.write("WAVEfmt ", 8);
        // This is a 16-byte PCM fmt chunk: format 1, one channel, 8000 Hz, byte rate 8000 * 2 =
        // 16000, block align 2, and 16 bits per sample.
        put32(16);
        put16(1);
        put16(1);
        put32(8000);
        put32(16000);
        put16(2);
        put16(16);
        file.write("data", 4);
        put32(dataBytes);
        file.write(reinterpret_cast<const char *>(samples.data()), dataBytes);
    }
    std::vector<uint8_t> expected(samples.size());
    // The expected bytes come from the library's own encoder, so the test checks the WAV parsing
    // rather than the A-law table.
    LinearBufferToAlaw(samples.data(), static_cast<int32_t>(samples.size()), expected.data());
    // The writing block has closed, so the file is flushed before it is read back.
    EXPECT_EQ(ReadWaveAsAlaw(path.string()), expected);
    std::filesystem::remove(path);
    // Once the file is gone, the reader returns an empty vector.
    EXPECT_TRUE(ReadWaveAsAlaw(path.string()).empty());
}

} // namespace
