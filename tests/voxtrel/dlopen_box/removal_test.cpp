/*
 * Drives the loaded library against an emulated first-family box, checking an unplug, a stalled
 * status pipe, a late plug-in, no box at all, no USB access and an already taken box. Tests open
 * through the fixture, often register a RecordingWindow so device messages with wParam 0 after
 * removal and 1 after arrival can be counted with their clock times, and move the host clock by
 * hand so every delay asserted is in exact emulated milliseconds.
 */
#include "tests/voxtrel/dlopen_box/box_fixture.h"

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Commands written on pipe 1 from `since` on.
std::vector<Bytes> CommandsSince(int64_t since)
{
    std::vector<Bytes> commands;
    for (const auto &command : HostBox().Commands()) {
        // A command logged exactly at `since` is kept; only its bytes are returned, in logged
        // order.
        if (command.time >= since)
            commands.push_back(command.bytes);
    }
    return commands;
}

TEST_F(DlopenBox, UnplugMidTransferReportsOnceReopensAndRewritesA)
{
    HostBox().Plug();
    RecordingWindow window;
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(RegisterWindow(window), 1);
    // 0x48 is the A value the reopen must write back: it comes back below as the last command and
    // as ControlA.
    ASSERT_EQ(Call("TV_SetCtrlState", 0x48), 0);
    HostClock().Advance(500);

    // The status, record and play transfers are pending in the box now.
    int64_t unplugged = Now();
    // Logs are cleared just before the unplug so ScanTimes below holds only the reopen scans.
    HostBox().ClearLogs();
    HostBox().Unplug();
    ASSERT_TRUE(window.WaitForDevice(0, 100));
    // The removal message must come within 20 ms of the unplug.
    EXPECT_LE(window.All().back().time - unplugged, 20);
    EXPECT_EQ(Call("TV_GetInitState"), 0);

    HostClock().Advance(6000);
    // Six seconds of failed reopens still give exactly one removal message.
    EXPECT_EQ(window.CountDevice(0), 1);
    // Each reopen: a second's wait, a scan, and a second scan 400 ms later.
    std::vector<int64_t> scans = HostBox().ScanTimes();
    ASSERT_GE(scans.size(), 6u);
    // Scans pair up: the two of a pair are 400 ms apart, and from the second pair on a pair starts
    // 1000 ms after the previous pair's second scan.
    for (size_t index = 0; index + 1 < scans.size(); index += 2) {
        EXPECT_EQ(scans[index + 1] - scans[index], 400);
        if (index >= 2) {
            EXPECT_EQ(scans[index] - scans[index - 1], 1000);
        }
    }

    int64_t plugged = Now();
    HostBox().Plug();
    ASSERT_TRUE(window.WaitForDevice(1, 2000));
    EXPECT_LE(window.All().back().time - plugged, 1500);
    EXPECT_EQ(window.CountDevice(1), 1);
    EXPECT_EQ(Call("TV_GetInitState"), 1);
    // After plug-in the library writes 0x03, then 0x01, then 0x00 with the saved A 0x48, in that
    // order.
    EXPECT_EQ(CommandsSince(plugged), (std::vector<Bytes>{{0x03}, {0x01}, {0x00, 0x48}}));
    EXPECT_EQ(HostBox().ControlA(), 0x48);
    EXPECT_EQ(PopEventType(), 36);
    EXPECT_EQ(PopEventType(), 37);
    // Event types 36 then 37 are queued, and -1 shows nothing more is.
    EXPECT_EQ(PopEventType(), -1);
}

TEST_F(DlopenBox, StalledStatusReadCountsAsRemovalAfterItsTimeOut)
{
    HostBox().Plug();
    RecordingWindow window;
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(RegisterWindow(window), 1);
    HostClock().Advance(500);
    int64_t stalled = Now();
    HostBox().StallPipe(0x81);
    // At 990 ms no removal is reported yet; the next 100 ms must bring it, between 1000 and 1020
    // ms after the stall.
    HostClock().Advance(990);
    EXPECT_EQ(window.CountDevice(0), 0);
    ASSERT_TRUE(window.WaitForDevice(0, 100));
    int64_t removedAfter = window.All().back().time - stalled;
    EXPECT_GE(removedAfter, 1000);
    EXPECT_LE(removedAfter, 1020);

    // A stall value of 0 ends the stall, so the box is found again.
    HostBox().StallPipe(0);
    ASSERT_TRUE(window.WaitForDevice(1, 2000));
    EXPECT_EQ(Call("TV_GetInitState"), 1);
}

TEST_F(DlopenBox, KeepTryingOpensWithinTwoSecondsOfPlugIn)
{
    RecordingWindow window;
    ASSERT_EQ(RegisterWindow(window), 1);
    // Open(0, 1) returns 0 with no box; 3700 ms later the plug-in must still be found within two
    // seconds.
    EXPECT_EQ(Open(0, 1), 0);
    HostClock().Advance(3700);
    int64_t plugged = Now();
    HostBox().Plug();
    ASSERT_TRUE(window.WaitForDevice(1, 2000));
    EXPECT_LT(window.All().back().time - plugged, 2000);
    EXPECT_EQ(Call("TV_GetInitState"), 1);
    EXPECT_EQ(HostBox().ControlA(), 0x08);
}

TEST_F(DlopenBox, NoBoxMeansTwoTriesFourHundredMillisecondsApart)
{
    int64_t start = Now();
    EXPECT_EQ(Open(), 0);
    // With no box, exactly two scans happen 400 ms apart, and Open returns only after the second.
    EXPECT_EQ(HostBox().ScanTimes(), (std::vector<int64_t>{start, start + 400}));
    EXPECT_EQ(Now(), start + 400);
}

TEST_F(DlopenBox, NoUsbAccessFailsAtOnce)
{
    // Without USB access Open neither scans nor moves the clock.
    HostBox().SetUsbAvailable(false);
    HostBox().Plug();
    int64_t start = Now();
    EXPECT_EQ(Open(), 0);
    EXPECT_TRUE(HostBox().ScanTimes().empty());
    EXPECT_EQ(Now(), start);
}

TEST_F(DlopenBox, TakesTheFreeBoxWhenAnotherIsTaken)
{
    HostBox().SetOtherBoxTaken(true);
    HostBox().Plug();
    EXPECT_EQ(Open(), 1);
    EXPECT_EQ(HostBox().OpenCount() > 0, true);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

} // namespace
