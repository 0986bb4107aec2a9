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
    EXPECT_EQ(StartDialEx(""), 0);
    EXPECT_EQ(StartDialEx(std::string(66, '1').c_str()), 0);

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

} // namespace
