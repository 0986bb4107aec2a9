// Outgoing calls through the loaded library on the emulated boxes: the dial-string player
// dials at the dial tone, the line hears the keys, and what the far end does comes back as
// events; the caller ID sent to the telephone; the probe tone of the remote-hook check.

#include "tests/voxtrel/dlopen_box/call_on_box.h"
#include "tests/voxtrel/line_signals.h"

#include <string>
#include <vector>

namespace {

using namespace call_on_box;
using namespace voxtrel::line_signals;
using Bytes = std::vector<uint8_t>;
using voxtrel::device::EchoResponse;
using voxtrel::device::EmulatedBox;

enum : int {
    kDialEnd = 4,
    kCallerIdSent = 7,
    kRingbackPc = 34,
};

// A hybrid's echo: a delay, a short dispersion and a loss.
EchoResponse Hybrid(double lossDb)
{
    EchoResponse response;
    response.impulse.assign(64, 0.0);
    for (double tap : {0.8, 0.5, -0.3, 0.1})
        response.impulse.push_back(tap);
    response.levelDb = -lossDb;
    return response;
}

Bytes Tone450(int onMs, int offMs, int milliseconds)
{
    return ToAlaw(SpandspTone(450, 0, -15, onMs, offMs, milliseconds * 8));
}

class DialOnBox : public CallOnBox {
protected:
    // What the box played: to the line for the first family, every frame for the second.
    Bytes Played()
    {
        if (GetParam() == Family::First)
            return HostBox().PlayReceived();
        return HostBox().Framed().Played(0);
    }
    int StartDialEx(const char *digits, int playPath = 1)
    {
        return Get<int(const char *, int, int)>("TV_StartDialEx")(digits, playPath, 0);
    }
    int StartDial(const char *digits, int playPath = 1)
    {
        return Get<int(const char *, int)>("TV_StartDial")(digits, playPath);
    }
    int DialDtmf(const char *digits) { return Get<int(const char *)>("TV_DialDTMF")(digits); }
};

// The dial starts at the first 500 ms tick that hears the dial tone, at the latest at the
// sixth; its end comes 0.7 s later. The keys echo back into the recording, and are not taken
// for received ones.
TEST_P(DialOnBox, DialsAtTheDialToneOrAtTheSixthTick)
{
    for (bool dialTone : {true, false}) {
        SCOPED_TRACE(dialTone ? "dial tone" : "no dial tone");
        HostBox().ClearLogs();
        const Bytes before = Played();
        const int64_t from = Elapsed();
        Script([&](EmulatedLine &line) {
            line.Echo(At(from), Hybrid(6.0));
            if (dialTone)
                line.FarEnd(At(from), Tone450(5000, 0, 5000));
        });
        // A text the player refuses seizes nothing.
        EXPECT_EQ(StartDialEx(""), 0);
        EXPECT_EQ(StartDialEx(std::string(66, '1').c_str()), 0);
        if (GetParam() == Family::First) {
            EXPECT_EQ(HostBox().ControlA() & 0x40, 0);
        }
        ASSERT_EQ(StartDialEx("123"), 1);
        EXPECT_EQ(Call("TV_DialRest"), 0) << "the wait listens to the line";
        RunTo(from + 5000);
        const auto ends = Of(kDialEnd);
        ASSERT_EQ(ends.size(), 1u);
        const int64_t end = ends[0].time - from;
        if (dialTone) {
            EXPECT_LT(end, 3000 + 500);
            EXPECT_GE(end, 500 + 700);
        } else {
            EXPECT_GE(end, 3000 + 600);
            EXPECT_LT(end, 3000 + 900);
        }
        EXPECT_EQ(Call("TV_DialRest"), 0);
        const Bytes played = Played();
        EXPECT_EQ(SpandspReadDtmf(Bytes(played.begin() + static_cast<long>(before.size()),
                                        played.end())),
                  "123");
        EXPECT_TRUE(Of(kDtmf).empty()) << Of(kDtmf)[0].text;
        ASSERT_EQ(Call("TV_HangUpCtrl"), 1);
        RunTo(Elapsed() + 500);
        m_heard.clear();
    }
}

// After the dial the far end's ringback is reported with the digits. When it ends, the far
// end has answered: the tone detector tells first that no steady tone was heard for 5.6 s
// (kind 3), or, with the default silence length of 5.5 s, that the silence grew too long
// (kind 1).
TEST_P(DialOnBox, RingbackAfterTheDialThenTheFarEndAnswers)
{
    struct Case {
        int silenceMs;
        int kind;
    } cases[] = {{8000, 3}, {5500, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Call("TV_SetSileLength", c.silenceMs);
        const int64_t from = Elapsed();
        // Bursts from 3.5, 8.5 and 13.5 s; the last ends at 14.5 s.
        Script([&](EmulatedLine &line) { line.FarEnd(At(from + 3500), Tone450(1000, 4000, 11000)); });
        ASSERT_EQ(StartDialEx("5678"), 1);
        RunTo(from + 22000);
        const auto ringback = Of(kRingbackPc);
        ASSERT_EQ(ringback.size(), 1u);
        EXPECT_EQ(ringback[0].text, "5678");
        EXPECT_LT(ringback[0].time, from + 5000);
        const auto answers = Of(kRemoteAnswer);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].param, c.kind);
        EXPECT_GT(answers[0].time, from + 14500 + 5000);
        ASSERT_EQ(Call("TV_HangUpCtrl"), 1);
        RunTo(Elapsed() + 500);
        m_heard.clear();
    }
}

// Keys in a call end without an event, and no other dial starts while they play; a dial with
// play path 0 clears the play-path bit while it plays and restores it after. Other streams
// are silent while the dial plays.
TEST_P(DialOnBox, KeysInACallAndThePlayPathOfADial)
{
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    ASSERT_EQ(Call("TV_OpenDoPlay"), 1);
    RunTo(500);
    ASSERT_EQ(DialDtmf("12"), 1);
    EXPECT_EQ(DialDtmf("3"), 0);
    EXPECT_EQ(Call("TV_DialRest"), 1);
    RunTo(1500);
    EXPECT_EQ(Call("TV_DialRest"), 0);
    EXPECT_TRUE(Of(kDialEnd).empty());
    EXPECT_EQ(SpandspReadDtmf(Played()), "12");
    EXPECT_EQ(DialDtmf(""), 0);

    if (GetParam() == Family::First) {
        const uint8_t controlA = HostBox().ControlA();
        ASSERT_NE(controlA & 0x01, 0);
        HostBox().ClearLogs();
        // Shorter than the dial: all of it is lost while the dial plays.
        const Bytes loud(1600, 0x2A);
        ASSERT_EQ(StartDial("9", 0), 1);
        ASSERT_GE(Get<int(const char *, int, int, PlayStateCallback, int)>("TV_StartPlayBuf")(
                      reinterpret_cast<const char *>(loud.data()), 1600, 0, nullptr, 1),
                  0);
        RunTo(1700);
        EXPECT_EQ(HostBox().ControlA() & 0x01, 0) << "play path bit kept for the dial";
        RunTo(3000);
        EXPECT_EQ(HostBox().ControlA(), controlA);
        ASSERT_EQ(Of(kDialEnd).size(), 1u);
        // Played nowhere (a block of silence may have gone to the line before), and the loud
        // stream lost its data while the dial played.
        EXPECT_GE(HostBox().PlayedBytes()[EmulatedBox::kNowhere], 2400 - 160);
        EXPECT_LE(HostBox().PlayedBytes()[EmulatedBox::kLine], 160);
        const Bytes played = HostBox().PlayReceived();
        EXPECT_EQ(std::search_n(played.begin(), played.end(), 40, uint8_t{0x2A}), played.end());
        EXPECT_EQ(SpandspReadDtmf(played), "9");
    }
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, DialOnBox, ::testing::Values(Family::First, Family::Second),
                         [](const ::testing::TestParamInfo<Family> &info) {
                             return info.param == Family::First ? "FirstFamily" : "SecondFamily";
                         });

class TelephoneOnBox : public DlopenBox {
protected:
    void TearDown() override
    {
        Call("TV_Disable");
        DlopenBox::TearDown();
    }
    // The events in the queue and their times.
    std::vector<Heard> Events(int64_t from)
    {
        std::vector<Heard> heard;
        TelEvent event{};
        while (Get<int(void *)>("TV_GetEvent")(&event) == 1)
            heard.push_back({Now() - from, event.type, event.param, ""});
        return heard;
    }
    static int Count(const std::vector<Heard> &events, int type)
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [type](const Heard &h) { return h.type == type; }));
    }
};

// A box that rings its telephone sends the caller ID to it as the keys B, the number and C
// after a second's pause, then rings 1 s on, 4 s off.
TEST_F(TelephoneOnBox, CallerIdRingIntervalSendsTheNumberThenRings)
{
    using Kind = voxtrel::device::EmulatedFramedBus::Kind;
    // Device type 22: rings its telephone.
    const int box = HostBox().Framed().AddBox({116, 1, (uint32_t{18} << 20) | 1});
    ASSERT_EQ(Open(), 1);
    HostClock().Advance(1000);
    Events(0);
    const int64_t start = Now();
    HostBox().Framed().ClearLog();
    ASSERT_EQ(Get<int(const char *)>("TV_StartCallIDRingInterval")("13800138000"), 1);
    std::vector<Heard> events;
    for (int step = 0; step < 130; ++step) {
        HostClock().Advance(100);
        for (const Heard &heard : Events(start))
            events.push_back(heard);
    }
    EXPECT_EQ(SpandspReadDtmf(HostBox().Framed().Played(box)), "B13800138000C");
    ASSERT_EQ(Count(events, kCallerIdSent), 1);
    EXPECT_EQ(Count(events, kDialEnd), 0) << "the ring cycle takes the end over";
    const auto sent = std::find_if(events.begin(), events.end(),
                                   [](const Heard &h) { return h.type == kCallerIdSent; });
    // A second's pause, 13 keys of 200 ms and the tail.
    EXPECT_GE(sent->time, 1000 + 13 * 200 + 100);
    EXPECT_LE(sent->time, 1000 + 13 * 200 + 300);
    std::vector<std::pair<int64_t, uint8_t>> rings;
    for (const auto &request : HostBox().Framed().Log()) {
        if (request.box == box && request.kind == Kind::Command && request.bytes.size() > 2 &&
            (request.bytes[2] == 0x02 || request.bytes[2] == 0x03) && request.time > start)
            rings.emplace_back(request.time - start - sent->time, request.bytes[2]);
    }
    ASSERT_GE(rings.size(), 4u);
    EXPECT_EQ(rings[0], (std::pair<int64_t, uint8_t>{0, 0x02}));
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(rings[i].second, i % 2 == 1 ? 0x03 : 0x02);
    EXPECT_NEAR(static_cast<double>(rings[1].first), 1000.0, 20.0);
    EXPECT_NEAR(static_cast<double>(rings[2].first), 5000.0, 20.0);
    EXPECT_NEAR(static_cast<double>(rings[3].first), 6000.0, 20.0);
    EXPECT_EQ(Call("TV_StopRingInterval"), 1);
}

// The remote-hook check after a dial on a box with its own echo path: the probe tone's echo
// stepping up when the far end lifts is an answer of kind 2; without the step, nothing.
TEST_F(TelephoneOnBox, TheProbeEchoSteppingUpIsTheRemoteAnswer)
{
    for (bool lifts : {true, false}) {
        SCOPED_TRACE(lifts ? "lifts" : "stays");
        HostBox().Framed().RemoveAll();
        HostBox().ResetLine();
        // Device type 31: capability 0x100.
        HostBox().Framed().AddBox({119, 1, (uint32_t{33} << 20) | 1});
        ASSERT_EQ(Open(), 1);
        HostClock().Advance(1000);
        ASSERT_EQ(Call("TV_SetOffHookType", 0), 0);
        EXPECT_EQ(Call("TV_StartCheckRemoteHook"), 0) << "no off-hook type";
        ASSERT_EQ(Call("TV_SetOffHookType", 1), 1);
        Call("TV_SetRecSource", 2);
        ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
        const int64_t start = Now();
        HostBox().Script([&](EmulatedLine &line) {
            line.Echo(start, Hybrid(30.0));
            // Lifting the handset: the echo rises, dips for a moment and rises again.
            if (lifts) {
                line.Echo(start + 3000, Hybrid(10.0));
                line.Echo(start + 3040, Hybrid(30.0));
                line.Echo(start + 3070, Hybrid(10.0));
            }
        });
        ASSERT_EQ(Get<int(const char *, int)>("TV_StartDial")("8", 1), 1);
        HostClock().Advance(500);
        ASSERT_EQ(Call("TV_StartCheckRemoteHook"), 1);
        EXPECT_EQ(Call("TV_SetRecSource", 1), 1) << "the probe's state while it runs";
        std::vector<Heard> events;
        for (int step = 0; step < 60; ++step) {
            HostClock().Advance(100);
            for (const Heard &heard : Events(start))
                events.push_back(heard);
        }
        const auto answer = std::find_if(events.begin(), events.end(),
                                         [](const Heard &h) { return h.type == kRemoteAnswer; });
        if (lifts) {
            ASSERT_NE(answer, events.end());
            EXPECT_EQ(answer->param, 2);
            EXPECT_GT(answer->time, 3000);
            EXPECT_LT(answer->time, 4000);
            EXPECT_EQ(Call("TV_StopCheckRemoteHook"), 0) << "the answer stopped the probe";
        } else {
            EXPECT_EQ(answer, events.end());
            EXPECT_EQ(Call("TV_StopCheckRemoteHook"), 1);
        }
        ASSERT_EQ(Call("TV_Disable"), 1);
    }
}

// The probe stops when a dial starts and when the telephone is put down; a dial stops when
// the box goes away, without its end event.
TEST_F(TelephoneOnBox, WhatStopsTheProbeAndTheDial)
{
    enum class Stop { Dial, TelephoneDown, Removal };
    for (Stop stop : {Stop::Dial, Stop::TelephoneDown, Stop::Removal}) {
        SCOPED_TRACE(static_cast<int>(stop));
        HostBox().Framed().RemoveAll();
        HostBox().ResetLine();
        const int box = HostBox().Framed().AddBox({119, 1, (uint32_t{33} << 20) | 1});
        ASSERT_EQ(Open(), 1);
        HostClock().Advance(1000);
        const int64_t start = Now();
        auto dial = Get<int(const char *, int)>("TV_StartDial");
        switch (stop) {
        case Stop::Dial:
            ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
            ASSERT_EQ(Call("TV_StartCheckRemoteHook"), 1);
            HostClock().Advance(200);
            ASSERT_EQ(dial("1", 1), 1);
            EXPECT_EQ(Call("TV_StopCheckRemoteHook"), 0);
            break;
        case Stop::TelephoneDown:
            HostBox().Script([&](EmulatedLine &line) {
                line.Telephone(start + 100, true);
                line.Telephone(start + 1000, false);
            });
            HostClock().Advance(500);
            ASSERT_EQ(Call("TV_StartCheckRemoteHook"), 1);
            HostClock().Advance(1500);
            EXPECT_EQ(Call("TV_StopCheckRemoteHook"), 0);
            break;
        case Stop::Removal:
            ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
            ASSERT_EQ(dial(std::string(60, '5').c_str(), 1), 1);
            HostClock().Advance(200);
            HostBox().Framed().Unplug(box);
            HostClock().Advance(7000);
            EXPECT_EQ(Get<int()>("TV_DialRest")(), 0);
            for (const Heard &heard : Events(start))
                EXPECT_NE(heard.type, kDialEnd);
            break;
        }
        Call("TV_Disable");
    }
}

} // namespace
