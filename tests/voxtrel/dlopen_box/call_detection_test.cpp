// Calls on the emulated boxes of both families, end to end: the line's audio goes through the
// record path to the detectors, and what they hear comes back as telephone events.

#include "tests/voxtrel/dlopen_box/call_on_box.h"
#include "tests/voxtrel/dlopen_box/minute_of_speech.h"
#include "tests/voxtrel/line_signals.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace call_on_box;
namespace fs = std::filesystem;
using namespace voxtrel::line_signals;
using Bytes = std::vector<uint8_t>;
using voxtrel::device::EmulatedLine;

// DTMF keys from SpandspDtmf, turned into A-law bytes at one byte per sample and 8000 samples a
// second, so size / 8 is the length in milliseconds.
Bytes Dtmf(const std::string &keys)
{
    return ToAlaw(SpandspDtmf(keys, -10, 0, 80, 80));
}

Bytes FskCallerId(const std::vector<uint8_t> &message)
{
    return ToAlaw(SpandspCallerId(message));
}

// A 450 Hz cadence heard from the far end.
Bytes Cadence(int onMs, int offMs, int milliseconds)
{
    // The sample count is milliseconds * 8, so 11000 ms gives 88000 bytes.
    return ToAlaw(SpandspTone(450, 0, -15, onMs, offMs, milliseconds * 8));
}

uint32_t Little32(const Bytes &bytes, size_t at)
{
    // Reads four bytes little-endian. The top byte is widened to uint32_t first, because shifting
    // an int holding 128 or more left by 24 would overflow. For example, bytes 44 00 01 00 give
    // 0x00010044.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t{bytes[at + 3]} << 24);
}

const std::string kNumber = "13812345678";

TEST_P(CallOnBox, FskCallerIdBetweenRingsInBothFormats)
{
    Script([&](EmulatedLine &line) {
        // Bursts at 1000, 6000 and 11000, one second each.
        line.Rings(At(1000), 3);
        line.CallerIdAfterFirstRing(FskCallerId(SingleMessage("12131030", kNumber)));
        line.LineSound(At(7500), FskCallerId(MultipleMessage("12131031", kNumber)));
    });
    RunTo(12500);
    const auto ids = Of(kCallerId);
    ASSERT_EQ(ids.size(), 2u);
    // The message sent in the single format and the one sent in the multiple format come back with
    // different params.
    EXPECT_EQ(ids[0].param, 0x10000);
    EXPECT_EQ(ids[0].text, kNumber);
    // The first number is heard after the first burst ends at 2000 and before the second burst
    // starts at 6000.
    EXPECT_GT(ids[0].time, 2500);
    EXPECT_LT(ids[0].time, 6000);
    EXPECT_EQ(ids[1].param, 0x10001);
    EXPECT_EQ(ids[1].text, kNumber);
    EXPECT_GT(ids[1].time, 7500);
    EXPECT_LT(ids[1].time, 11000);
    EXPECT_EQ(ReceiveCallingId(64), kNumber);
    // A length of 5 fits four digits and the terminator, giving "1381"; a length of 1 fits only
    // the terminator.
    EXPECT_EQ(ReceiveCallingId(5), "1381");
    EXPECT_EQ(ReceiveCallingId(1), "");
}

TEST_P(CallOnBox, DtmfCallerIdBeforeTheFirstRing)
{
    const Bytes keys = Dtmf("A" + kNumber + "C");
    // The keys start at 1000 ms and last keys.size() / 8 ms, so this is when the last one ends.
    const int64_t lastDigitEnds = 1000 + static_cast<int64_t>(keys.size()) / 8;
    Script([&](EmulatedLine &line) {
        line.LineSound(At(1000), keys);
        line.Rings(At(lastDigitEnds + 1000), 2);
    });
    RunTo(lastDigitEnds + 9000);
    const auto ids = Of(kCallerId);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].param, 0);
    EXPECT_EQ(ids[0].text, kNumber);
    // The first ring, 160 ms into its burst, reads the number the channel kept.
    EXPECT_GE(ids[0].time, lastDigitEnds + 1000);
    EXPECT_LE(ids[0].time, lastDigitEnds + 1200);
    // Keys heard before the ring feed only the caller ID: no DTMF or DTMF text event is raised.
    EXPECT_TRUE(Of(kDtmfText).empty());
    EXPECT_TRUE(Of(kDtmf).empty());
    EXPECT_EQ(ReceiveCallingId(20), kNumber);
}

TEST_P(CallOnBox, DtmfTextWithoutARingAndKeysInACall)
{
    const Bytes keys = Dtmf("A" + kNumber + "C");
    const int64_t lastDigitEnds = 1000 + static_cast<int64_t>(keys.size()) / 8;
    // The window runs from the last digit of the number; 'C' and its pause take 240 ms.
    const int64_t numberEnds = lastDigitEnds - 240;
    Script([&](EmulatedLine &line) { line.LineSound(At(1000), keys); });
    // Just under 7 s after the number ends nothing may be sent yet; by 7.5 s exactly one text
    // event must have been sent.
    RunTo(numberEnds + 6900);
    EXPECT_TRUE(Of(kDtmfText).empty()) << "sent before its 7 s";
    RunTo(numberEnds + 7500);
    const auto texts = Of(kDtmfText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "A" + kNumber + "C");
    // The text must arrive within 150 ms after its 7 s window closes.
    EXPECT_LE(texts[0].time, numberEnds + 7150);
    EXPECT_TRUE(Of(kCallerId).empty());

    // In a call the window is closed: each key is an event of its own.
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    // Elapsed time is taken after the off-hook, so the keys are scheduled from now.
    const int64_t now = Elapsed();
    Script([&](EmulatedLine &line) { line.FarEnd(At(now + 500), Dtmf("159#")); });
    RunTo(now + 2000);
    EXPECT_EQ(Texts(kDtmf), (std::vector<std::string>{"1", "5", "9", "#"}));
    for (const Heard &heard : Of(kDtmf))
        EXPECT_EQ(heard.param, 0);
}

TEST_P(CallOnBox, TelephoneDialsHearsRingbackIsAnsweredAndHungUpOn)
{
    const Bytes speech = FarEndSpeech();
    ASSERT_FALSE(speech.empty()) << "espeak-ng or sox missing";
    Script([&](EmulatedLine &line) {
        line.Telephone(At(1000), true);
        line.FarEnd(At(2000), Dtmf("12345"));
        // Far-end cadence of 1 s on and 4 s off, from 4000 ms until the speech starts at 16000 ms.
        line.FarEnd(At(4000), Cadence(1000, 4000, 11000));
        line.FarEnd(At(16000), speech);
        line.FarEnd(At(16000 + static_cast<int64_t>(speech.size()) / 8),
                    Cadence(350, 350, 5000));
    });
    RunTo(4000);
    // Each dialled digit raises an event carrying all the digits dialled so far.
    EXPECT_EQ(Texts(kPhoneDigits),
              (std::vector<std::string>{"1", "12", "123", "1234", "12345"}));

    // A recording of the call in both the A-law and the G.729 format.
    const fs::path folder = fs::temp_directory_path()
        / ("voxtrel-call-record-" + std::to_string(getpid()));
    fs::create_directories(folder);
    auto start = Get<int(const char *, int, int)>("TV_StartRecordFile");
    ASSERT_EQ(Call("TV_SetRecordFileFormate", 0), 1);
    // The first recording answers 0 and the second answers 1; these are the values passed to
    // TV_StopRecordFile at the end.
    ASSERT_EQ(start((folder / "call.wav").c_str(), 0, 0), 0);
    ASSERT_EQ(Call("TV_SetRecordFileFormate", 3), 1);
    ASSERT_EQ(start((folder / "call.729").c_str(), 0, 0), 1);

    // The whole 11 s cadence raises a single ringback event, within its first second.
    RunTo(16000);
    const auto ringback = Of(kRingbackPhone);
    ASSERT_EQ(ringback.size(), 1u);
    EXPECT_EQ(ringback[0].text, "12345");
    EXPECT_GT(ringback[0].time, 4000);
    EXPECT_LT(ringback[0].time, 5000);
    EXPECT_TRUE(Of(kRemoteAnswer).empty());

    RunTo(16000 + static_cast<int64_t>(speech.size()) / 8);
    const auto answers = Of(kRemoteAnswer);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].param, 3);
    // The answer is raised only after the speech starts, not during the ringback before it.
    EXPECT_GT(answers[0].time, 16000);
    EXPECT_TRUE(Of(kRemoteHangUp).empty());

    // Five seconds past the speech covers the 350/350 cadence, which here is reported as a hang-up
    // rather than busy.
    RunTo(16000 + static_cast<int64_t>(speech.size()) / 8 + 5000);
    EXPECT_EQ(Of(kRemoteHangUp).size(), 1u);
    EXPECT_TRUE(Of(kBusy).empty());

    auto stop = Get<int(int, int)>("TV_StopRecordFile");
    EXPECT_GT(stop(0, 0), 0);
    EXPECT_GT(stop(1, 0), 0);
    // The A-law file holds the line's bytes as the box gave them: the far end's speech.
    const Bytes alaw = ReadBytes(folder / "call.wav");
    ASSERT_GT(alaw.size(), 44u);
    EXPECT_EQ(std::string(alaw.begin(), alaw.begin() + 4), "RIFF");
    // The RIFF size at offset 4 must equal the file size less 8, and the data size at offset 40
    // the file size less the 44-byte header.
    EXPECT_EQ(Little32(alaw, 4), alaw.size() - 8);
    EXPECT_EQ(std::string(alaw.begin() + 8, alaw.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(alaw[20] | (alaw[21] << 8), 6) << "A-law";
    EXPECT_EQ(Little32(alaw, 24), 8000u);
    EXPECT_EQ(Little32(alaw, 40), alaw.size() - 44);
    // One second of the speech, starting half a second in, must appear byte for byte in the
    // recording's data.
    const Bytes middle(speech.begin() + 4000, speech.begin() + 12000);
    EXPECT_NE(std::search(alaw.begin() + 44, alaw.end(), middle.begin(), middle.end()),
              alaw.end());
    const int decoded = Get<int(const char *, const char *)>("TV_DecodeG729File")(
        (folder / "call.729").c_str(), (folder / "decoded.wav").c_str());
    // The decode's answer must exceed 20 * 8000 = 160000.
    EXPECT_GT(decoded, 20 * 8000);
    fs::remove_all(folder);
}

TEST_P(CallOnBox, SeizedWithoutADialRingbackOnceThenBusy)
{
    // The line is seized before any tone plays, with no number dialled.
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    Script([&](EmulatedLine &line) {
        line.FarEnd(At(1000), Cadence(1000, 4000, 10000));
        line.FarEnd(At(11000), Cadence(350, 350, 5000));
    });
    RunTo(16000);
    const auto ringback = Of(kRingback);
    ASSERT_EQ(ringback.size(), 1u);
    // One ringback event falls in the first cadence's first second; the later 350/350 cadence
    // gives one busy event and neither an answer nor a hang-up.
    EXPECT_GT(ringback[0].time, 1000);
    EXPECT_LT(ringback[0].time, 2000);
    const auto busy = Of(kBusy);
    ASSERT_EQ(busy.size(), 1u);
    EXPECT_GT(busy[0].time, 11000);
    EXPECT_TRUE(Of(kRemoteHangUp).empty());
    EXPECT_TRUE(Of(kRemoteAnswer).empty());
}

TEST_P(CallOnBox, DtmfSettingsActOnTheLineAndEveryOpenRestoresThem)
{
    auto setDtmf = Get<int(int, int, int, int)>("TV_SetDTMFParam");
    auto keysInACall = [&](int64_t from) {
        EXPECT_EQ(Call("TV_OffHookCtrl"), 1);
        // A second-family box's read thread starts reading 500 ms after an open.
        Script([&](EmulatedLine &line) { line.FarEnd(At(from + 1000), Dtmf("48")); });
        RunTo(from + 2000);
        EXPECT_EQ(Call("TV_HangUpCtrl"), 1);
        return Texts(kDtmf);
    };
    // Set while the box is open, this large first argument must keep the keys in the following
    // call from being heard.
    EXPECT_EQ(setDtmf(100000000, 0, 0, 0), 0);
    EXPECT_TRUE(keysInACall(0).empty()) << "keys above the minimum power were heard";
    ASSERT_EQ(Call("TV_Disable"), 1);
    // Closing and opening again must restore the DTMF settings, so the same keys are heard this
    // time.
    ASSERT_EQ(Open(), 1);
    // Elapsed time is passed so the keys are scheduled after the reopen, not from the old start.
    EXPECT_EQ(keysInACall(Elapsed()), (std::vector<std::string>{"4", "8"}));
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, CallOnBox, ::testing::Values(Family::First, Family::Second),
                         [](const ::testing::TestParamInfo<Family> &info) {
                             // Names the instances so that each family's results are reported
                             // separately.
                             return info.param == Family::First ? "FirstFamily" : "SecondFamily";
                         });

} // namespace
