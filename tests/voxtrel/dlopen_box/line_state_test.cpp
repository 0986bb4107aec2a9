/*
 * Tests the library's line-state handling on the emulated box. A scripted line (rings, a telephone
 * lifted or put down) and a host clock moved by hand drive it. Each test reads back the posts to a
 * recording window as times and parameters, counted in milliseconds from the fixture's start. It
 * also reads the commands written to the box, with their times. SetUp plugs, opens and registers
 * in that order before it aligns the clock. Writes and Times count only what happens from m_start
 * on, so anything from setup stays out of the expected lists.
 */
#include "tests/voxtrel/dlopen_box/box_fixture.h"

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using voxtrel::device::EmulatedLine;

// Message numbers are offsets from one base value; the tests pick posts out of the window by these
// numbers.
constexpr uint32_t kUser = 0x0400;
constexpr uint32_t kRing = kUser + 710;
constexpr uint32_t kRingEnd = kUser + 720;
constexpr uint32_t kOffHook = kUser + 712;
constexpr uint32_t kHangUp = kUser + 713;
constexpr uint32_t kHookCtrl = kUser + 730;
constexpr uint32_t kFlash = kUser + 726;

// The library open on a plugged box with a window registered; time starts on
// a whole second well after the open, so the line has been quiet for long.
class LineOnBox : public DlopenBox {
protected:
    void SetUp() override
    {
        DlopenBox::SetUp();
        HostBox().Plug();
        ASSERT_EQ(Open(), 1);
        ASSERT_EQ(RegisterWindow(m_window), 1);
        // This rounds the clock up to a whole second at least five seconds on. For example, Now()
        // = 12345 gives 6000 − 345 = 5655, landing on 18000.
        HostClock().Advance(6000 - Now() % 1000);
        m_start = Now();
    }
    void TearDown() override
    {
        // Closes the library before the base fixture goes, so no line thread is left posting to a
        // window the fixture owns.
        Call("TV_Disable");
        DlopenBox::TearDown();
    }
    void Script(const std::function<void(EmulatedLine &)> &change) { HostBox().Script(change); }
    // Times of the posts of a message, from the start of the test.
    std::vector<int64_t> Times(uint32_t message)
    {
        std::vector<int64_t> times;
        for (const auto &posted : m_window.Of(message))
            times.push_back(posted.time - m_start);
        return times;
    }
    std::vector<std::pair<uintptr_t, intptr_t>> Parameters(uint32_t message)
    {
        std::vector<std::pair<uintptr_t, intptr_t>> parameters;
        for (const auto &posted : m_window.Of(message))
            parameters.emplace_back(posted.wParam, posted.lParam);
        return parameters;
    }
    std::vector<std::pair<int64_t, Bytes>> Writes()
    {
        // Commands logged before m_start, such as those of the open, are dropped, and each kept
        // time is made relative.
        std::vector<std::pair<int64_t, Bytes>> writes;
        for (const auto &command : HostBox().Commands()) {
            if (command.time >= m_start)
                writes.emplace_back(command.time - m_start, command.bytes);
        }
        return writes;
    }

    RecordingWindow m_window;
    int64_t m_start = 0;
};

TEST_F(LineOnBox, ABurstRingsEndsAndTheRingEnds)
{
    // A first call long ago, so the burst below comes after a long quiet.
    Script([&](EmulatedLine &line) {
        line.Rings(m_start, 1, 200, 0);
        line.Rings(m_start + 20000, 1, 160, 0);
    });
    // At 19000 the first call has rung and ended. The ring posts counted so far are set aside, so
    // only the burst at 20000 is compared below.
    HostClock().Advance(19000);
    size_t before = Times(kRing).size();
    ASSERT_EQ(Times(kRingEnd).size(), 1u);
    HostClock().Advance(7000);
    // Frames of the burst end at 20010..20160: the 16th counts the ring, the
    // 30th quiet frame ends the burst, the ring end follows 5 s after the 10th.
    std::vector<int64_t> times = Times(kRing);
    auto parameters = Parameters(kRing);
    // Frames are 10 ms apart. 20160 is 20000 + 16·10, 20460 is 30 quiet frames later, and 20260 +
    // 5000 is 10 quiet frames after the last ring frame plus the ring-end wait.
    EXPECT_EQ(std::vector<int64_t>(times.begin() + before, times.end()),
              (std::vector<int64_t>{20160, 20460}));
    EXPECT_EQ(decltype(parameters)(parameters.begin() + before, parameters.end()),
              (std::vector<std::pair<uintptr_t, intptr_t>>{{1, 0}, {1, 1}}));
    EXPECT_EQ(Times(kRingEnd).back(), 20260 + 5000);
    // After the ring end, the ring count is back to zero.
    EXPECT_EQ(Call("TV_GetRingTimes"), 0);
}

TEST_F(LineOnBox, ASecondBurstSoonAfterCountsAfterTenFrames)
{
    // 100 ms counts as 4000 ms: 125 blocks of the tone detector.
    EXPECT_EQ(Call("TV_SetSileLength", 100), 125);
    Script([&](EmulatedLine &line) { line.Rings(m_start + 1000, 2, 200, 100); });
    HostClock().Advance(8000);
    // The second burst starts 10 quiet frames after the first: counted at its
    // 10th frame, after the first burst's end.
    EXPECT_EQ(Times(kRing), (std::vector<int64_t>{1160, 1400, 1400, 1800}));
    // Each burst posts twice: first with lParam 0 when counted, then with 1 when it ends. wParam
    // counts the bursts of the call, 1 then 2.
    EXPECT_EQ(Parameters(kRing),
              (std::vector<std::pair<uintptr_t, intptr_t>>{{1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    // TV_SetSileLength(100) made the ring-end wait 4200 ms.
    EXPECT_EQ(Times(kRingEnd), (std::vector<int64_t>{1600 + 4200}));
}

TEST_F(LineOnBox, LiftingTheTelephoneWhileRingingAnswersIt)
{
    Script([&](EmulatedLine &line) {
        line.Rings(m_start + 1000, 3);
        line.Telephone(m_start + 3500, true);
    });
    // At 3000 the first ring has been counted, so both the ring count and ring detection read 1.
    HostClock().Advance(3000);
    EXPECT_EQ(Call("TV_GetRingTimes"), 1);
    EXPECT_EQ(Call("TV_RingDetect"), 1);
    HostClock().Advance(17000);
    ASSERT_EQ(Times(kOffHook).size(), 1u);
    // The lift at 3500 is reported within 100 ms, and answering clears the ring count. No ring end
    // is posted because the call was taken.
    EXPECT_LE(Times(kOffHook)[0], 3600);
    EXPECT_EQ(Call("TV_GetRingTimes"), 0);
    EXPECT_EQ(Call("TV_GetTelState"), 1);
    EXPECT_TRUE(Times(kRingEnd).empty());
}

TEST_F(LineOnBox, HangingUpIsReportedAtTheHangUpCount)
{
    Script([&](EmulatedLine &line) {
        line.Telephone(m_start + 1000, true);
        line.Telephone(m_start + 3000, false);
        line.Telephone(m_start + 5000, true);
        line.Telephone(m_start + 7000, false);
    });
    HostClock().Advance(4000);
    // The lift at 1000 is posted 50 ms later and the put-down at 3000 100 ms later.
    EXPECT_EQ(Times(kOffHook), (std::vector<int64_t>{1050}));
    EXPECT_EQ(Times(kHangUp), (std::vector<int64_t>{3100}));
    EXPECT_EQ(Get<int(int, int)>("TV_SetLocalTelSpeed")(4, 1), 4) << "off-hook speed";
    // Both calls return 4 and 20 from the off-hook and hang-up settings. After this, the hang-up
    // at 7000 is posted 200 ms later where the first took 100 ms.
    EXPECT_EQ(Get<int(int, int)>("TV_SetLocalTelSpeed")(4, 0), 20);
    HostClock().Advance(4000);
    EXPECT_EQ(Times(kHangUp), (std::vector<int64_t>{3100, 7200}));
}

TEST_F(LineOnBox, OffHookCtrlInARingWaitsASecondAndSeizes)
{
    Script([&](EmulatedLine &line) { line.Rings(m_start + 1000, 2); });
    HostClock().Advance(1500);
    int64_t called = Now() - m_start;
    // Seizing during a ring blocks for a full second of host clock before the single seize command
    // is written and posted.
    EXPECT_EQ(Call("TV_OffHookCtrl"), 1);
    EXPECT_EQ(Now() - m_start, called + 1000);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int64_t, Bytes>>{{called + 1000, {0x00, 0x48}}}));
    EXPECT_EQ(Times(kHookCtrl), (std::vector<int64_t>{called + 1000}));
    // wParam 0 of the hook post goes with the seized state; the flash test below posts 1 while
    // released.
    EXPECT_EQ(Parameters(kHookCtrl)[0].first, 0u);
    EXPECT_EQ(Call("TV_GetPcState"), 1);
    EXPECT_EQ(Call("TV_GetRingTimes"), 0);
}

TEST_F(LineOnBox, AFlashDropsTheSeizureForItsTime)
{
    // With no ring, the seize is written at once, at time 0.
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    HostClock().Advance(100);
    EXPECT_EQ(Get<int(int, int)>("TV_StartFlash")(500, 1), 1);
    HostClock().Advance(2000);
    // The flash at 100 writes the release command, and 500 ms later the seize again. The flash
    // post follows one second after the line is seized again.
    EXPECT_EQ(Writes(), (std::vector<std::pair<int64_t, Bytes>>{
                            {0, {0x00, 0x48}}, {100, {0x00, 0x08}}, {600, {0x00, 0x48}}}));
    EXPECT_EQ(Parameters(kHookCtrl),
              (std::vector<std::pair<uintptr_t, intptr_t>>{{0, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(Times(kFlash), (std::vector<int64_t>{600 + 1000}));
    EXPECT_EQ(Get<int(int, int)>("TV_StartFlash")(500, 0), 0) << "the line is seized";
}

TEST_F(LineOnBox, BlockingCallsInReleasesForTwoSecondsEveryFortySeconds)
{
    EXPECT_EQ(Call("TV_DisablePSTNCallIn", 1), 1);
    HostClock().Advance(100000);
    // Blocking keeps the line seized from 0 and releases it for 2000 ms at each 40-second mark.
    // None of this posts a flash.
    EXPECT_EQ(Writes(), (std::vector<std::pair<int64_t, Bytes>>{{0, {0x00, 0x48}},
                                                                 {40000, {0x00, 0x08}},
                                                                 {42000, {0x00, 0x48}},
                                                                 {80000, {0x00, 0x08}},
                                                                 {82000, {0x00, 0x48}}}));
    EXPECT_TRUE(Times(kFlash).empty());
    EXPECT_EQ(Call("TV_DisablePSTNCallIn", 0), 1);
    HostClock().Advance(50000);
    // Once unblocked at 100000, no command is written in the next 50 s, not even the release due
    // at 120000.
    EXPECT_EQ(Writes().size(), 5u);
}

TEST_F(LineOnBox, UnpluggingMidCallIsOneRemoval)
{
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    HostClock().Advance(1000);
    HostBox().Unplug();
    HostClock().Advance(5000);
    // A seized line still yields exactly one removal post for device 0, and the library reads as
    // not initialised.
    EXPECT_EQ(m_window.CountDevice(0), 1);
    EXPECT_EQ(Call("TV_GetInitState"), 0);
}

TEST_F(LineOnBox, SettingsClampAndRefuse)
{
    EXPECT_EQ(Call("TV_SetCheckRingBackCodeNum", 0), 0);
    // 0 and 41 are both refused and leave the value at 1, so the accepted range ends at 40.
    EXPECT_EQ(Call("TV_SetCheckRingBackCodeNum", 41), 0);
    EXPECT_EQ(Call("TV_GetCheckRingBackCodeNum"), 1);
    EXPECT_EQ(Call("TV_SetCheckRingBackCodeNum", 40), 1);
    EXPECT_EQ(Call("TV_GetCheckRingBackCodeNum"), 40);
    EXPECT_EQ(Call("TV_EnableReversedPolarity", 1), 0) << "not on device type 1";
    EXPECT_EQ(Call("TV_StartRing"), 0) << "the first family rings no telephone";
    EXPECT_EQ(Call("TV_StartLedFlash"), 0);
    EXPECT_EQ(Call("TV_StopLedFlash"), 0);
    EXPECT_EQ(Call("TV_SetOffHookType", 0), 0);
    // Each of these returns 0 on this box; the dial call is refused for an empty text.
    EXPECT_EQ(Get<int(const char *, int)>("TV_StartDial")("", 1), 0) << "an empty dial text";
}

TEST_F(LineOnBox, TelephoneFunctionOffMutesRingsButNotTheTelephone)
{
    EXPECT_EQ(Call("TV_SetTelFuncState", 1), 1);
    EXPECT_EQ(Call("TV_GetTelFuncState"), 1);
    // The call returns 1, but the PC side does not seize, as TV_GetPcState shows.
    EXPECT_EQ(Call("TV_OffHookCtrl"), 1) << "refused with the telephone function's value";
    EXPECT_EQ(Call("TV_GetPcState"), 0);
    EXPECT_EQ(Call("TV_EnableRing", 1), 1);
    Script([&](EmulatedLine &line) {
        line.Rings(m_start + 1000, 1);
        line.Telephone(m_start + 8000, true);
    });
    HostClock().Advance(9000);
    // With the telephone function set, a ring makes no ring post. The telephone lifted at 8000 is
    // still posted once as off-hook.
    EXPECT_EQ(Call("TV_GetRingTimes"), 0) << "the telephone took the call";
    EXPECT_TRUE(Times(kRing).empty());
    EXPECT_EQ(Times(kOffHook).size(), 1u);
}

} // namespace
