/*
 * Drives the line state machine by feeding it status frames and DSP results. It then reads back
 * the events the machine queued, the device commands it sent, its call state and its settings. The
 * fixture wires the machine to real control, event queue, DSP, gain and timer objects, together
 * with a dial player and a command log kept by the test. The device type is read through a lambda,
 * so a test can change it midway. Later groups check that texts posted to a host window still read
 * correctly after their poster returns, and that caller ID diagnostic files are written only into
 * a private folder and never through a link.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/voxtrel/device/driven_host.h"
#include "voxtrel/device/device_types.h"
#include "voxtrel/api/line_state_machine.h"

namespace {

using namespace voxtrel;

// A dial-string player that takes every play and ends it when told.
class TestDial : public DialTones {
public:
    // Returns the public flag, so a test can make the player unavailable.
    bool Available() override { return available; }
    // Accepts every play. It logs the digits and keeps the end kind, so that Finish can later
    // report that same kind through Ended.
    bool Play(const std::string &digits, int32_t, int32_t endKind) override
    {
        played.push_back(digits);
        m_endKind = endKind;
        playing = true;
        return true;
    }
    bool Playing() override { return playing; }
    // Counts stops, so tests can check that removal or a ring stop ends dialling exactly once.
    void Stop() override
    {
        playing = false;
        ++stops;
    }
    // Ends the playback at a moment the test chooses and raises the end event the machine waits
    // on.
    void Finish()
    {
        playing = false;
        Ended(m_endKind);
    }

    bool available = true;
    bool playing = false;
    int stops = 0;
    std::vector<std::string> played;

private:
    int32_t m_endKind = kNoEndEvent;
};

class TestCommands : public DeviceCommands {
public:
    void Send(DeviceCommand command) override
    {
        // Each command is logged with the driven time it was sent, so a ring cycle can be compared
        // as one exact list of times and commands.
        log.emplace_back(TestClock().NowMillisecondsLocked(), command);
    }
    std::vector<std::pair<int64_t, DeviceCommand>> log;
};

struct Event {
    int32_t type;
    int32_t param;
    std::string text;
    // The defaulted comparison lets whole event lists be compared in one expectation, and PrintTo
    // below makes a failure show each event readably.
    bool operator==(const Event &) const = default;
};

void PrintTo(const Event &event, std::ostream *out)
{
    *out << "{" << event.type << ", " << event.param << ", \"" << event.text << "\"}";
}

class LineMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from the state after an open, with control A set to its start bits.
        m_machine.ResetForOpen();
        m_control.WriteControlA(LineControl::kStartA);
    }

    // Each call of OnStatusFrame is one status frame, so the count sets how long a status lasts.
    void Frames(uint8_t status, int count)
    {
        for (int frame = 0; frame < count; ++frame)
            m_machine.OnStatusFrame(&status, false, 0);
    }
    // A ring burst after a long quiet, counted at its 16th frame.
    void RingBurst()
    {
        Frames(0x01, 20);
        Frames(0x00, 40);
    }
    // Passes the code, the text and its length. The return tells whether the result was taken (1)
    // or only kept (0), as the caller ID test shows for a DTMF caller ID before any ring.
    int Result(int32_t code, const std::string &text = "")
    {
        return m_machine.OnDspResult(code, text.c_str(), static_cast<int32_t>(text.size()));
    }
    // Drains the queue until Pop stops returning 1, so each call returns only the events raised
    // since the previous call.
    std::vector<Event> Events()
    {
        std::vector<Event> events;
        TelEvent event{};
        while (m_events.Pop(event) == 1)
            events.push_back({event.type, event.param, event.text});
        return events;
    }
    void LiftTelephone()
    {
        // 60 quiet frames and then 10 frames of 0x02. The keyed digits test shows that this posts
        // TVE_PHONE_OFFHOOK.
        Frames(0x00, 60);
        Frames(0x02, 10);
    }
    int64_t Now() { return TestClock().NowMilliseconds(); }

    // The type lambdas read this member on every call. Changing it mid-test changes both the type
    // and the capability mask the machine sees.
    int32_t m_type = kFirstFamilyType;
    LineControl m_control;
    EventQueue m_events;
    DspChannel m_dsp;
    TestDial m_dial;
    TestCommands m_commands;
    audio::RecordAgc m_gain;
    LineTimers m_timers;
    std::atomic<int32_t> m_boxOpen{1};
    std::atomic<int32_t> m_telFunctionOff{0};
    // The third lambda counts the machine's requests to stop play files.
    LineStateMachine m_machine{LineParts{m_control, m_events, m_dsp, m_dial, m_commands, m_gain,
                                         m_timers, m_boxOpen, m_telFunctionOff,
                                         [this] { return m_type; },
                                         [this] { return CapabilityMask(m_type); },
                                         [this] { ++m_playFileStops; }}};
    int m_playFileStops = 0;
};

// Type 34 on a seized line. Five frames of 0x20 post nothing, the sixth posts one polarity event,
// and further frames of 0x20 post no more. Then 0x08 followed by 0x10 posts a remote answer of
// kind 4 and marks the call active, and 0x08 again posts a remote hangup and ends the call.
TEST_F(LineMachine, PolarityOfTypeThirtyFour)
{
    m_type = 34;
    m_control.SetBitsA(LineControl::kSeized, true);
    Frames(0x20, 5);
    EXPECT_TRUE(Events().empty());
    Frames(0x20, 1);
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_POLARITY, 0, ""}}));
    Frames(0x20, 10);
    EXPECT_TRUE(Events().empty());

    Frames(0x08, 3);
    Frames(0x10, 3);
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_REMOTE_ANSWER, 4, ""}}));
    EXPECT_EQ(m_machine.Call().callActive.load(), 1);
    Frames(0x08, 3);
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_REMOTE_HANGUP, 0, ""}}));
    EXPECT_EQ(m_machine.Call().callActive.load(), 0);
}

TEST_F(LineMachine, RemovalStopsPlayFilesAndDiallingOnce)
{
    const uint8_t status = 0;
    // A nonzero third argument reports a removal. The first report marks the box closed, stops
    // play files and dialling, and posts one event. The second report repeats none of this.
    m_machine.OnStatusFrame(&status, false, 1);
    m_machine.OnStatusFrame(&status, false, 2);
    EXPECT_EQ(m_playFileStops, 1);
    EXPECT_EQ(m_dial.stops, 1);
    EXPECT_EQ(m_boxOpen.load(), 0);
    ASSERT_EQ(Events().size(), 1u);
}

TEST_F(LineMachine, MicrophoneEventsOnlyWithTheCapability)
{
    // The call state tracks the microphone for type 1 too (micIn reaches 1). Events need the
    // capability, though: type 10's mask 0xEB has bit 0x02 and type 1's mask 0xE9 lacks it.
    Frames(0x04, 2);
    Frames(0x00, 2);
    EXPECT_TRUE(Events().empty()) << "type 1 reports no microphone";
    Frames(0x04, 1);
    EXPECT_EQ(m_machine.Call().micIn.load(), 1);
    Frames(0x00, 1);
    m_type = 10;
    Frames(0x04, 2);
    EXPECT_EQ(m_machine.Call().micIn.load(), 1);
    Frames(0x00, 2);
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_MIC_IN, 0, ""}, {TVE_MIC_OUT, 0, ""}}));
}

TEST_F(LineMachine, BusyIsAHangUpInACallElseBusy)
{
    // Outside a call, code 4 posts TVE_BUSY. In an active dialled call it posts a remote hangup,
    // ends the call, clears the dialled flag and disarms busy detection.
    EXPECT_EQ(Result(4), 1);
    m_machine.Call().callActive.store(1);
    m_events.SetDialled(1);
    EXPECT_EQ(Result(4), 1);
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_BUSY, 0, ""}, {TVE_REMOTE_HANGUP, 0, ""}}));
    EXPECT_EQ(m_machine.Call().callActive.load(), 0);
    EXPECT_EQ(m_events.Dialled(), 0);
    EXPECT_FALSE(m_dsp.BusyArmed());
}

TEST_F(LineMachine, RingbackGoesToThePcOrTheTelephoneWithTheDigits)
{
    // With the line seized, code 5 posts one ringback per call. After the PC dials, the ringback
    // goes to the PC with the digits and ringback detection is disarmed. After a hang-up and a
    // lifted telephone, it goes to the telephone instead.
    m_control.SetBitsA(LineControl::kSeized, true);
    Result(5);
    Result(5);
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_RINGBACK, 0, ""}})) << "once per call";

    ASSERT_EQ(m_machine.StartDial("12345", 0), 1);
    Result(5);
    Result(5);
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_RINGBACK_PC, 0, "12345"}}));
    EXPECT_TRUE(m_dsp.RingbackDisarmed());

    m_machine.HangUpCtrl();
    LiftTelephone();
    Events();
    ASSERT_EQ(m_machine.StartDial("678", 0), 1);
    Result(5);
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_RINGBACK_PHONE, 0, "678"}}));
}

TEST_F(LineMachine, AnswerSignsOfEachKind)
{
    struct Case {
        int32_t code;
        int32_t kind;
    };
    // Codes 7 and 8 give answer kind 1, code 11 gives kind 2 and code 6 gives kind 3. A repeat of
    // the same code in an already active call posts nothing.
    for (Case answer : {Case{7, 1}, Case{8, 1}, Case{11, 2}, Case{6, 3}}) {
        m_control.SetBitsA(LineControl::kSeized, true);
        m_machine.Call().callActive.store(0);
        m_events.SetDialled(1);
        m_dsp.DisarmRingback();
        EXPECT_EQ(Result(answer.code), 1);
        EXPECT_EQ(Events(), (std::vector<Event>{{TVE_REMOTE_ANSWER, answer.kind, ""}}))
            << answer.code;
        EXPECT_EQ(m_machine.Call().callActive.load(), 1);
        EXPECT_EQ(Result(answer.code), 1);
        EXPECT_TRUE(Events().empty()) << "the call is active already";
    }
    m_machine.Call().callActive.store(0);
    m_dsp.ArmRingback();
    Result(6);
    EXPECT_TRUE(Events().empty()) << "ringback still armed with off-hook type 1";
}

TEST_F(LineMachine, KeyedDigitsKeepTheLastSixtyFour)
{
    LiftTelephone();
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_PHONE_OFFHOOK, 0, ""}}));
    std::string keyed;
    std::vector<Event> events;
    for (int index = 0; index < 70; ++index) {
        std::string digit(1, static_cast<char>('0' + index % 10));
        keyed += digit;
        Result(3, digit);
        for (const Event &event : Events())
            events.push_back(event);
    }
    // 70 digits keyed and 64 kept means the first 6 are dropped, yet dialledCount still counts all
    // 70.
    EXPECT_EQ(m_machine.DialledDigits(), keyed.substr(6));
    ASSERT_EQ(events.size(), 70u);
    EXPECT_EQ(events.back().type, TVE_PHONE_DIGITS);
    // The event's text holds at most 45 characters.
    EXPECT_EQ(events.back().text, keyed.substr(6, 45));
    EXPECT_EQ(m_machine.Call().dialledCount.load(), 70);

    // With the ring-off bit set in control A, a key posts a DTMF event with flag 1 instead of a
    // telephone digits event.
    m_control.SetBitsA(LineControl::kRingOff, true);
    Result(3, "#");
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_DTMF, 1, "#"}})) << "ring off: flag 1";
}

TEST_F(LineMachine, CallerIdAndOtherResults)
{
    // Before any ring, a DTMF caller ID (code 2) is kept and returns 0. An FSK caller ID (code 1)
    // is taken but posts nothing. The caller ID stored in the DSP is what the ring burst reports,
    // ahead of its two ring events.
    EXPECT_EQ(Result(2, "5551234"), 0) << "no ring yet: kept";
    EXPECT_EQ(Result(1, "5551234"), 1);
    EXPECT_TRUE(Events().empty());
    m_dsp.StoreCallerId("A5551234C");
    RingBurst();
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_CALLERID, 0, "5551234"},
                                            {TVE_RING, 1, ""},
                                            {TVE_RING, 1, "1"}}));
    EXPECT_EQ(Result(1, "5551234"), 1);
    EXPECT_EQ(Result(2, "5551234"), 1);
    // Once the ring has come, code 1 posts its caller ID with param 0x10001 and code 2 with param
    // 1.
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_CALLERID, 0x10001, "5551234"},
                                            {TVE_CALLERID, 1, "5551234"}}));
    EXPECT_EQ(Result(10, "12AB"), 1);
    m_control.SetBitsA(LineControl::kSeized, true);
    m_machine.Call().callActive.store(1);
    // In an active call on a seized line, code 9 posts the end of the connection, after the DTMF
    // text posted by code 10.
    EXPECT_EQ(Result(9), 1);
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_DTMF_TEXT, 0, "12AB"}, {TVE_CONNECT_END, 0, ""}}));
}

TEST_F(LineMachine, NobodyAnswersAfterThePcDialled)
{
    // A nobody time of 3 gives a 3000 ms wait, counted from the end of dialling rather than its
    // start. No event comes at 2990 ms, and TVE_NOBODY comes at exactly 3000.
    m_machine.SetNobodyTime(3);
    m_control.SetBitsA(LineControl::kSeized, true);
    ASSERT_EQ(m_machine.StartDial("123", 1), 1);
    int64_t ended = Now();
    m_dial.Finish();
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_DIAL_END, 0, ""}}));
    TestClock().Advance(2990);
    EXPECT_TRUE(Events().empty());
    TestClock().Advance(10);
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_NOBODY, 0, ""}}));
    EXPECT_EQ(Now() - ended, 3000);
}

TEST_F(LineMachine, RingCyclesFollowTheCallerIdSentToTheTelephone)
{
    m_type = 22;
    m_dial.available = false;
    // Type 22. With no player available, nothing starts. Once the player is available, the number
    // is played as ",B12345C", and a plain ring interval is refused while ringing is under way.
    EXPECT_EQ(m_machine.StartCallerIdRingInterval("12345"), 0) << "no player: nothing starts";
    m_dial.available = true;
    ASSERT_EQ(m_machine.StartCallerIdRingInterval("12345"), 1);
    EXPECT_EQ(m_dial.played, std::vector<std::string>{",B12345C"});
    EXPECT_EQ(m_machine.StartRingInterval(), 0) << "ringing already";
    TestClock().Advance(3000);
    int64_t sent = Now();
    m_dial.Finish();
    EXPECT_EQ(Events(), (std::vector<Event>{{TVE_CALLERID_SENT, 0, ""}}));
    TestClock().Advance(11000);
    using C = DeviceCommand;
    // Caller ID sending is switched on at the start and off when playback ends 3000 ms later.
    // Ringing then begins at that same instant and cycles 1 s on and 4 s off, so each ring starts
    // 5000 ms after the previous one.
    std::vector<std::pair<int64_t, DeviceCommand>> expected = {
        {sent - 3000, C::CallerIdSendOn}, {sent, C::CallerIdSendOff}, {sent, C::RingOn},
        {sent + 1000, C::RingOff},        {sent + 5000, C::RingOn},   {sent + 6000, C::RingOff},
        {sent + 10000, C::RingOn},        {sent + 11000, C::RingOff}};
    EXPECT_EQ(m_commands.log, expected);
    // The first stop reports 1 and stops the dial player once. A second stop finds nothing to stop
    // and reports 0.
    EXPECT_EQ(m_machine.StopRingInterval(), 1);
    EXPECT_EQ(m_dial.stops, 1);
    EXPECT_EQ(m_machine.StopRingInterval(), 0);
    EXPECT_EQ(m_machine.StartCallerIdRingInterval(""), 1) << "an empty number only rings";
    EXPECT_EQ(m_machine.Call().ringGenMode.load(), 2);
    EXPECT_EQ(m_machine.StopRing(), 1);
}

TEST_F(LineMachine, LedBlinksEveryHalfSecondOnTypeThirtyFour)
{
    // Type 1 cannot flash the LED. For type 34 the first start returns 1 and a repeat returns 0.
    // Each 500 ms tick toggles bit 0x02 of control B, starting from set, which gives 0, 2, 0, 2.
    EXPECT_EQ(m_machine.StartLedFlash(), 0);
    m_type = 34;
    m_control.SetBitsB(0x02, true);
    ASSERT_EQ(m_machine.StartLedFlash(), 1);
    EXPECT_EQ(m_machine.StartLedFlash(), 0);
    std::vector<int> bits;
    for (int tick = 0; tick < 4; ++tick) {
        TestClock().Advance(500);
        bits.push_back(m_control.ControlB() & 0x02);
    }
    EXPECT_EQ(bits, (std::vector<int>{0, 2, 0, 2}));
    // Stopping clears the bit whatever phase the flash was in, and a second stop reports 0.
    EXPECT_EQ(m_machine.StopLedFlash(), 1);
    EXPECT_EQ(m_control.ControlB() & 0x02, 0);
    EXPECT_EQ(m_machine.StopLedFlash(), 0);
}

TEST_F(LineMachine, SettingsClamp)
{
    device::LineSettings &settings = m_machine.Settings();
    // The nobody time is clamped to 1..60. The telephone speed calls return 1 and 250 but store 7
    // and 250. A silence length of 100 returns 4000 and stores a ring end wait 200 higher, at
    // 4200.
    m_machine.SetNobodyTime(0);
    EXPECT_EQ(settings.nobodyTime.load(), 1);
    m_machine.SetNobodyTime(100);
    EXPECT_EQ(settings.nobodyTime.load(), 60);
    EXPECT_EQ(m_machine.SetLocalTelephoneSpeed(0, 1), 1);
    EXPECT_EQ(settings.offHookCount.load(), 7);
    EXPECT_EQ(m_machine.SetLocalTelephoneSpeed(100, 0), 250);
    EXPECT_EQ(settings.hangUpCount.load(), 250);
    EXPECT_EQ(m_machine.SetSilenceLength(100), 4000);
    EXPECT_EQ(settings.ringEndWait.load(), 4200);
    // A ringback count of 41 is refused with 0 and the stored count becomes 1. Reversed polarity
    // is refused for type 1 and accepted for type 10.
    EXPECT_EQ(m_machine.SetRingbackCount(41), 0);
    EXPECT_EQ(settings.ringbackCount.load(), 1);
    EXPECT_EQ(m_machine.EnableReversedPolarity(1), 0);
    m_type = 10;
    EXPECT_EQ(m_machine.EnableReversedPolarity(1), 1);
    EXPECT_EQ(m_machine.Call().polarityEnabled.load(), 1);
}

// Who posts a message with a text, and how.
enum class TextPoster {
    RingWithKeptCallerId,
    FskCallerId,
    DtmfCallerId,
    DtmfKey,
    KeyedDigits,
    RingbackToPc,
    RingbackToTelephone,
    DtmfText,
};

struct TextMessage {
    const char *name;
    TextPoster poster;
    // An offset added to kWmUser to give the posted message number.
    uint32_t message;
    std::string text;
};

void PrintTo(const TextMessage &message, std::ostream *out)
{
    *out << message.name;
}

// A host window that keeps its messages and reads the texts behind them only when it
// handles them, long after the poster returned.
class LineMessageTexts : public LineMachine, public ::testing::WithParamInterface<TextMessage> {
protected:
    struct Posted {
        uint32_t message;
        intptr_t lParam;
    };

    // The window is registered after the base setup, so every message the machine posts from here
    // on also reaches Keep.
    void SetUp() override
    {
        LineMachine::SetUp();
        m_events.RegisterWindow(&m_window, 0);
    }
    void Post(TextPoster poster, const std::string &text)
    {
        // Each case reaches its poster the way a call would: a ring burst before a caller ID, a
        // lifted telephone before keyed digits, and a seized line or a lifted telephone to choose
        // the ringback's target.
        switch (poster) {
        case TextPoster::RingWithKeptCallerId:
            m_dsp.StoreCallerId("A" + text + "C");
            RingBurst();
            break;
        case TextPoster::FskCallerId:
            RingBurst();
            Result(1, text);
            break;
        case TextPoster::DtmfCallerId:
            RingBurst();
            Result(2, text);
            break;
        case TextPoster::DtmfKey:
        case TextPoster::DtmfText:
            Result(poster == TextPoster::DtmfKey ? 3 : 10, text);
            break;
        case TextPoster::KeyedDigits:
            LiftTelephone();
            for (char digit : text)
                Result(3, std::string(1, digit));
            break;
        case TextPoster::RingbackToPc:
        case TextPoster::RingbackToTelephone:
            if (poster == TextPoster::RingbackToPc)
                m_control.SetBitsA(LineControl::kSeized, true);
            else
                LiftTelephone();
            ASSERT_EQ(m_machine.StartDial(text.c_str(), 0), 1);
            Result(5);
            break;
        }
    }
    // Keeps only the message number and the lParam pointer. The text is read through that pointer
    // afterwards, once the poster has returned.
    static void Keep(TvHostWindow *window, uint32_t message, uintptr_t, intptr_t lParam)
    {
        static_cast<LineMessageTexts *>(window->user)->m_posted.push_back({message, lParam});
    }

    // The window's user pointer leads Keep back to this fixture.
    TvHostWindow m_window{&LineMessageTexts::Keep, this};
    std::vector<Posted> m_posted;
};

TEST_P(LineMessageTexts, TheTextOutlivesThePoster)
{
    const TextMessage &expected = GetParam();
    Post(expected.poster, expected.text);
    std::vector<intptr_t> texts;
    // Keyed digits post one message per digit, so several messages of one kind can arrive. Only
    // the messages of the expected kind are gathered.
    for (const Posted &posted : m_posted) {
        if (posted.message == kWmUser + expected.message)
            texts.push_back(posted.lParam);
    }
    ASSERT_FALSE(texts.empty());
    // Every message of the kind points at the one buffer, which holds the last text.
    for (intptr_t text : texts)
        EXPECT_EQ(text, texts.back());
    // Reading through the pointer only now checks that the text stayed valid after the poster's
    // own strings were gone.
    EXPECT_STREQ(reinterpret_cast<const char *>(texts.back()), expected.text.c_str());
}

// A mobile number, and one too long to stay inside a string object, so that a text
// freed with its poster's string is a read of freed memory.
const std::string kNumber = "13812345678";
const std::string kLongNumber = "13812345678901234567";

// Each case's name field becomes its test name. Message 718 serves all four caller ID cases.
INSTANTIATE_TEST_SUITE_P(
    EveryTextMessage, LineMessageTexts,
    ::testing::Values(
        TextMessage{"CallerIdKeptForTheRing", TextPoster::RingWithKeptCallerId, 718, kNumber},
        TextMessage{"LongCallerIdKeptForTheRing", TextPoster::RingWithKeptCallerId, 718,
                    kLongNumber},
        TextMessage{"FskCallerId", TextPoster::FskCallerId, 718, kLongNumber},
        TextMessage{"DtmfCallerId", TextPoster::DtmfCallerId, 718, kNumber},
        TextMessage{"LongDtmfCallerId", TextPoster::DtmfCallerId, 718, kLongNumber},
        TextMessage{"DtmfKey", TextPoster::DtmfKey, 707, "5"},
        TextMessage{"KeyedDigits", TextPoster::KeyedDigits, 719, kLongNumber},
        TextMessage{"RingbackToPc", TextPoster::RingbackToPc, 728, kLongNumber},
        TextMessage{"RingbackToTelephone", TextPoster::RingbackToTelephone, 714, kLongNumber},
        TextMessage{"DtmfText", TextPoster::DtmfText, 724, "A" + kLongNumber + "C"}),
    [](const ::testing::TestParamInfo<TextMessage> &info) { return info.param.name; });

// A private folder for the diagnostic files, named by the variable.
class Diagnostics : public LineMachine {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, which gives each test a folder of its
        // own.
        std::string name =
            (std::filesystem::temp_directory_path() / "voxtrel-diagnostics-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        m_folder = name;
        // The variable is set before the base SetUp runs ResetForOpen. The third test below shows
        // that a change to the variable takes effect at ResetForOpen.
        setenv(CallerIdDiagnostics::kFolderVariable, name.c_str(), 1);
        LineMachine::SetUp();
    }
    void TearDown() override
    {
        // Unsetting the variable keeps later tests in this program from writing diagnostics.
        unsetenv(CallerIdDiagnostics::kFolderVariable);
        std::filesystem::remove_all(m_folder);
    }
    std::string Read(const std::filesystem::path &path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::filesystem::path m_folder;
};

TEST_F(Diagnostics, RecordsTheRingOwnerOnlyAndCopiesItAtTheThirdRing)
{
    // The first ring frame creates Fsk.pcm as a regular file with mode 0600. The first burst is
    // completed by hand here, so that a block can be written while ringing has begun.
    Frames(0x01, 1);
    struct stat info {};
    ASSERT_EQ(lstat((m_folder / "Fsk.pcm").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const uint8_t block[4] = {1, 2, 3, 4};
    m_machine.WriteDiagnostic(block, 4);
    Frames(0x01, 19);
    Frames(0x00, 40);
    // After the second burst there is still no copy. The third burst copies the recording to
    // Fsk.wav with the same 0600 mode and exactly the bytes written.
    RingBurst();
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Fsk.wav"));
    RingBurst();
    ASSERT_EQ(lstat((m_folder / "Fsk.wav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Read(m_folder / "Fsk.wav"), std::string("\1\2\3\4"));
}

TEST_F(Diagnostics, ALinkAtTheNameIsNotFollowed)
{
    std::filesystem::path outside = m_folder.string() + "-outside";
    {
        std::ofstream file(outside);
        file << "keep";
    }
    // A link at Fsk.pcm points to a file outside the folder. Opening the recording must replace
    // the link with a regular file and leave the outside file's text unchanged.
    std::filesystem::create_symlink(outside, m_folder / "Fsk.pcm");
    Frames(0x01, 1);
    const uint8_t block[2] = {9, 9};
    m_machine.WriteDiagnostic(block, 2);
    EXPECT_EQ(Read(outside), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(m_folder / "Fsk.pcm"));
    EXPECT_EQ(Read(m_folder / "Fsk.pcm"), std::string("\11\11"));
    std::filesystem::remove(outside);
}

TEST_F(Diagnostics, NoneWithoutTheVariableOrInAFolderOthersCanWrite)
{
    // Without the variable, the ring writes no file at all.
    unsetenv(CallerIdDiagnostics::kFolderVariable);
    m_machine.ResetForOpen();
    Frames(0x01, 1);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));

    // 500 quiet frames end the first ring. The folder is then made writable by everyone, and after
    // reopening with the variable set, a new ring must still write nothing there.
    Frames(0x00, 500);
    chmod(m_folder.c_str(), 0777);
    setenv(CallerIdDiagnostics::kFolderVariable, m_folder.c_str(), 1);
    m_machine.ResetForOpen();
    Frames(0x01, 1);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
}

} // namespace
