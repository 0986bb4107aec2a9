/*
 * Exercises second-family boxes on the emulated framed bus through the loaded library: opening by
 * index, type filter or serial, the frames of an open, flags and byte-B frames, firmware-15 sums,
 * rings and polarity, ring intervals, unplugging, and disable with a read waiting. BoxOfType
 * builds a box setup from a device type, and SecondFamilyOnBus filters the bus log by box, frame
 * kind and time so tests compare what the box received at exact clock offsets.
 */
#include "tests/voxtrel/dlopen_box/box_fixture.h"

#include <vector>

namespace {

using Bus = voxtrel::device::EmulatedFramedBus;
using Kind = Bus::Kind;
using Bytes = std::vector<uint8_t>;
using voxtrel::device::EmulatedLine;

// Message numbers count up from 0x0400; kRing and kRemoteAnswer are the two the recording window
// is checked for.
constexpr uint32_t kUser = 0x0400;
constexpr uint32_t kRing = kUser + 710;
constexpr uint32_t kRemoteAnswer = kUser + 709;

// A box whose serial carries the model code of its device type.
Bus::Setup BoxOfType(int type, uint32_t number, uint8_t firmware = 1)
{
    // Model and code split at type 31: type 22 gives model 116 and code 18, type 32 gives model
    // 120 and code 34.
    uint8_t model = static_cast<uint8_t>(type >= 31 ? 119 + type - 31 : 115 + type - 21);
    uint32_t code = static_cast<uint32_t>(type >= 31 ? type + 2 : type - 4);
    // The code sits from bit 20 up and the number in the low bits, so a number must stay below 1
    // << 20 to leave the code intact.
    return {model, firmware, (code << 20) | number};
}

class SecondFamilyOnBus : public DlopenBox {
protected:
    Bus &Framed() { return HostBox().Framed(); }
    // Keeps the log entries of one box and frame kind at or after `since`, in log order.
    std::vector<Bus::Request> Requests(int box, Kind kind, int64_t since = 0)
    {
        std::vector<Bus::Request> found;
        for (const auto &request : Framed().Log()) {
            if (request.box == box && request.kind == kind && request.time >= since)
                found.push_back(request);
        }
        return found;
    }
    std::vector<std::pair<int64_t, Bytes>> Commands(int box, int64_t since)
    {
        std::vector<std::pair<int64_t, Bytes>> commands;
        for (const auto &request : Requests(box, Kind::Command, since))
            commands.emplace_back(request.time - since, request.bytes);
        return commands;
    }
};

TEST_F(SecondFamilyOnBus, OpensIndexZeroOrTheBoxTheFilterNames)
{
    // Index zero is the box added first, here the type-22 one.
    Framed().AddBox(BoxOfType(22, 1));
    Framed().AddBox(BoxOfType(32, 2));
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(Call("TV_GetDeviceID"), 22);
    // The function modes of types 22 and 32 differ only in bit 0x100.
    EXPECT_EQ(Call("TV_GetDeviceFuncMode"), 0xED);
    EXPECT_EQ(Call("TV_Disable"), 1);

    ASSERT_EQ(Open(32), 1);
    EXPECT_EQ(Call("TV_GetDeviceID"), 32);
    EXPECT_EQ(Call("TV_GetDeviceFuncMode"), 0x1ED);
    EXPECT_EQ(Call("TV_Disable"), 1);

    // A filter of 22 << 16 refuses type 22, so the type-32 box opens instead.
    EXPECT_EQ(Open(22 << 16), 1) << "type 22 refused: the other box";
    EXPECT_EQ(Call("TV_GetDeviceID"), 32);
    EXPECT_EQ(Call("TV_Disable"), 1);

    // The full serial picks the type-32 box directly.
    ASSERT_EQ(Call("TV_InitializeOfSerial", static_cast<int>(BoxOfType(32, 2).serial)), 1);
    EXPECT_EQ(Call("TV_GetDeviceID"), 32);
    EXPECT_EQ(Call("TV_EnableDeviceWatchDog", 0), 1);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(SecondFamilyOnBus, ABoxThatNeverAnswersDoesNotOpen)
{
    int box = Framed().AddBox(BoxOfType(22, 1));
    // The box ignores information requests, so Open fails before any flags frame goes out.
    Framed().SilentInformation(box, true);
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(Requests(box, Kind::Flags).size(), 0u);
}

TEST_F(SecondFamilyOnBus, WinsOverAFirstFamilyBox)
{
    HostBox().Plug();
    // A first-family box is plugged too; Open takes the second-family box and opens no
    // first-family one, so OpenCount stays unchanged.
    Framed().AddBox(BoxOfType(22, 1));
    int opens = HostBox().OpenCount();
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(Call("TV_GetDeviceID"), 22);
    EXPECT_EQ(HostBox().OpenCount(), opens);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(SecondFamilyOnBus, OpensInOrderAndSendsTheFlagsOfTheLatestA)
{
    int box = Framed().AddBox(BoxOfType(22, 1));
    ASSERT_EQ(Open(), 1);
    HostClock().Advance(1000);
    std::vector<std::pair<Kind, Bytes>> open;
    for (const auto &request : Framed().Log()) {
        // Play frames are dropped so only the control, information, reply, flags and command
        // frames of the open are compared.
        if (request.kind != Kind::Play)
            open.emplace_back(request.kind, request.bytes);
    }
    std::vector<std::pair<Kind, Bytes>> expected = {
        {Kind::Control, {11, 0}},
        {Kind::Control, {11, 1}},
        {Kind::Control, {15, 2000 & 0xFF}},
        {Kind::Control, {15, 2000 & 0xFF}},
        {Kind::Control, {15, 2000 & 0xFF}},
        {Kind::Information, {0x05, 0x05, 0x00, 0x05, 0x05, 0x05, 0x05}},
        {Kind::Reply, {0xAA, 0x05, 116, 1, 0, 0, 0x55, 0}},
        {Kind::Flags, {0x02, 0x01, 0xF0, 0x01}},
        {Kind::Reply, {0x5A, 0x01, 0x20, 0x00, 0x01, 0, 0, 0}},
        {Kind::Command, {0x02, 0x03, 0x03, 0x55}},
        {Kind::Control, {11, 1}},
        {Kind::Command, {0x02, 0x03, 0x05, 0x55}},
    };
    // Only the first expected.size() frames are compared; later ones are cut off.
    ASSERT_GE(open.size(), expected.size());
    open.resize(expected.size());
    EXPECT_EQ(open, expected);

    // Two changes of A between two reads: one flags frame, with the latest F.
    int64_t changed = Now();
    EXPECT_EQ(Call("TV_OpenDoPlay"), 1);
    EXPECT_EQ(Call("TV_SetCtrlState", 0xC8), 0);
    HostClock().Advance(100);
    auto flags = Requests(box, Kind::Flags, changed);
    ASSERT_EQ(flags.size(), 1u);
    // A 0xC8: line seized, record line, ring enabled, microphone off.
    EXPECT_EQ(flags[0].bytes, (Bytes{0x02, 0x01, 0xE0, 0x01}));
    // Flags(box) is what the box holds, which must match the frame it got.
    EXPECT_EQ(Framed().Flags(box), 0xE0);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(SecondFamilyOnBus, ByteBGoesOnlyToFramedBoxes)
{
    int plain = Framed().AddBox(BoxOfType(22, 1));
    int framed = Framed().AddBox(BoxOfType(32, 2));
    for (int box : {plain, framed}) {
        ASSERT_EQ(Open(box == plain ? 22 : 32), 1);
        HostClock().Advance(1000);
        // SetRecSource(3) returns 0x90 on both boxes, but only the framed type-32 box gets a
        // byte-B frame.
        EXPECT_EQ(Call("TV_SetRecSource", 3), 0x10 | 0x80);
        HostClock().Advance(100);
        EXPECT_EQ(Requests(box, Kind::ByteB).size(), box == framed ? 1u : 0u);
        EXPECT_EQ(Call("TV_Disable"), 1);
    }
    EXPECT_EQ(Requests(framed, Kind::ByteB)[0].bytes, (Bytes{0x02, 0x07, 0x07, 0x01}));
}

TEST_F(SecondFamilyOnBus, FirmwareFifteenFramesCarryTheirSum)
{
    int box = Framed().AddBox(BoxOfType(22, 1, 15));
    ASSERT_EQ(Open(), 1);
    HostClock().Advance(1000);
    EXPECT_EQ(Call("TV_OpenDoPlay"), 1);
    HostClock().Advance(100);
    auto flags = Requests(box, Kind::Flags);
    ASSERT_EQ(flags.size(), 2u);
    // The first frame goes before the firmware is known; the next has the sum.
    EXPECT_EQ(flags[1].bytes, (Bytes{0x03, 0x01, 0xF8, 0x01, 0xFA}));
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(SecondFamilyOnBus, RingsAndPolarityReachTheLineStateMachine)
{
    Framed().AddBox(BoxOfType(22, 1));
    RecordingWindow window;
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(RegisterWindow(window), 1);
    int64_t start = Now();
    // One ring at start + 1000 gives two ring messages: wParam 1 with lParam 0, then lParam 1.
    HostBox().Script([&](EmulatedLine &line) { line.Rings(start + 1000, 1, 160, 0); });
    HostClock().Advance(2000);
    auto rings = window.Of(kRing);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0].wParam, 1u);
    EXPECT_EQ(rings[0].lParam, 0);
    EXPECT_EQ(rings[1].lParam, 1);
    EXPECT_EQ(Call("TV_Disable"), 1);

    Framed().RemoveAll();
    Framed().AddBox(BoxOfType(34, 3));
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(Call("TV_GetDeviceID"), 34);
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    start = Now();
    // Status bit 0x10, 500 ms after the type-34 line is seized, gives one remote-answer message
    // with wParam 4.
    HostBox().Script([&](EmulatedLine &line) { line.StatusBits(start + 500, 0x10); });
    HostClock().Advance(1000);
    auto answers = window.Of(kRemoteAnswer);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].wParam, 4u);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(SecondFamilyOnBus, RingIntervalPutsRingOnAndOffOnTheWire)
{
    int box = Framed().AddBox(BoxOfType(22, 1));
    ASSERT_EQ(Open(), 1);
    HostClock().Advance(1000);
    int64_t start = Now();
    ASSERT_EQ(Call("TV_StartRingInterval"), 1);
    HostClock().Advance(6000);
    EXPECT_EQ(Call("TV_StopRingInterval"), 1);
    Bytes on = {0x02, 0x03, 0x02, 0x55};
    Bytes off = {0x02, 0x03, 0x03, 0x55};
    // The cycle is 1 s on and 4 s off: on at 0, off at 1000, on at 5000, then two off frames at
    // 6000, one being the cycle's and one the stop's.
    EXPECT_EQ(Commands(box, start),
              (std::vector<std::pair<int64_t, Bytes>>{
                  {0, on}, {1000, off}, {5000, on}, {6000, off}, {6000, off}}));
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(SecondFamilyOnBus, UnpluggingIsOneRemovalAfterFiveFailedReopens)
{
    int box = Framed().AddBox(BoxOfType(22, 1));
    RecordingWindow window;
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(RegisterWindow(window), 1);
    HostClock().Advance(1000);
    int64_t unplugged = Now();
    Framed().Unplug(box);
    ASSERT_TRUE(window.WaitForDevice(0, 8000));
    // The removal must come 5000 to 5600 ms after the unplug, and the next 5000 ms must add no
    // second one.
    int64_t removedAfter = window.All().back().time - unplugged;
    EXPECT_GE(removedAfter, 5000);
    EXPECT_LE(removedAfter, 5600);
    HostClock().Advance(5000);
    EXPECT_EQ(window.CountDevice(0), 1);
    EXPECT_EQ(Call("TV_GetInitState"), 0);

    // Plugging the same box back gives one arrival message and init state 1.
    Framed().Plug(box);
    ASSERT_TRUE(window.WaitForDevice(1, 3000));
    EXPECT_EQ(window.CountDevice(1), 1);
    EXPECT_EQ(Call("TV_GetInitState"), 1);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(SecondFamilyOnBus, DisableWithAReadWaitingInTheBoxLeavesNoThread)
{
    int box = Framed().AddBox(BoxOfType(22, 1));
    ASSERT_EQ(Open(), 1);
    HostClock().Advance(1000);
    // A data read stays waiting in the box; Disable must still return 1 and the thread count
    // settle back at m_threadsBefore + 1.
    Framed().StallData(box, true);
    HostClock().Advance(500);
    EXPECT_EQ(Call("TV_Disable"), 1);
    EXPECT_EQ(SettledThreadCount(m_threadsBefore + 1), m_threadsBefore + 1);
}

} // namespace
