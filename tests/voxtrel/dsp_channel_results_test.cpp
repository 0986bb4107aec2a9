// The DSP channel's results with a stub dispatcher: the channel's own worker steps run on the
// test's thread over line signals from spandsp.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "tests/voxtrel/line_signals.h"
#include "voxtrel/device/dsp_channel.h"

namespace {

using namespace voxtrel::line_signals;
using voxtrel::DspChannel;

// Takes every result with the sample count fed so far; answers as told.
struct StubDispatcher {
    // One callback as the stub saw it: the fed count when the call came, the result code, and the
    // text copied from its pointer and length. The defaulted == lets whole vectors of results be
    // compared.
    struct Result {
        int64_t sample;
        int code;
        std::string text;
        bool operator==(const Result &) const = default;
    };

    // C-style callback that SetUp registers with the stub as its user pointer. It checks the code
    // is between 1 and 11, records the result, and returns what `answer` gives for that code, so
    // each test decides how the channel sees its results taken.
    static int Take(int32_t code, const char *text, int32_t length, void *user)
    {
        auto *self = static_cast<StubDispatcher *>(user);
        EXPECT_GE(code, 1);
        EXPECT_LE(code, 11);
        self->results.push_back({self->fed, code, std::string(text, static_cast<size_t>(length))});
        return self->answer(code);
    }
    // The codes in the order they arrived, so a test can compare the whole result sequence at
    // once.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Result &result : results)
            codes.push_back(result.code);
        return codes;
    }
    // Keeps only the results with the given code, in their order of arrival.
    std::vector<Result> Of(int code) const
    {
        std::vector<Result> found;
        for (const Result &result : results) {
            if (result.code == code)
                found.push_back(result);
        }
        return found;
    }

    // Only the fixture's Feed moves this forward, so results from direct AddLinear or AddAlaw
    // calls keep whatever count it already had.
    int64_t fed = 0;
    // By default every result is answered with 1.
    std::function<int(int)> answer = [](int) { return 1; };
    std::vector<Result> results;
};

class DspChannelResults : public ::testing::Test {
protected:
    // Uses the same thresholds the DTMF tests give an opened device. The callback is registered
    // before Reset, so a test starts with an empty A-law buffer and a dispatcher already in place.
    void SetUp() override
    {
        m_channel.Dtmf().SetDtmfThresholds(0.75f, 6);
        m_channel.SetResultCallback(&StubDispatcher::Take, &m_stub);
        m_channel.Reset();
    }
    // The line's A-law in the record path's blocks of 60, each followed by the worker's steps.
    void Feed(const std::vector<uint8_t> &alaw)
    {
        // Slices the input into blocks of 60, with the last block shorter. For example, 2000
        // samples make 33 blocks of 60 and one of 20.
        for (size_t at = 0; at < alaw.size(); at += 60) {
            const int count = static_cast<int>(std::min<size_t>(60, alaw.size() - at));
            m_channel.AddAlaw(alaw.data() + at, count);
            // `fed` is moved forward before ProcessPending, so any result this block produces is
            // stamped with the sample where the block ends.
            m_stub.fed += count;
            m_channel.ProcessPending();
        }
    }
    void Feed(const std::vector<int16_t> &signal) { Feed(ToAlaw(signal)); }
    void FeedSilence(int samples) { Feed(Silence(samples)); }

    // With no worker running, ProcessPending does all the processing on the test's thread, so the
    // results and their sample stamps are deterministic.
    DspChannel m_channel; // its worker is not started
    StubDispatcher m_stub;
};

// Keys of 80 ms with 80 ms pauses; the sample at which the key at `index` ends.
constexpr int kKeySamples = 640;
// Each key lasts 640 samples and is followed by a 640-sample pause, so key `index` starts at start
// + index × 1280. KeyEnd(2000, 7) = 2000 + 8960 + 640 = 11600, which is the end of '7', the last
// digit of "A1234567C". KeyEnd(2000, 8) = 12880 is the end of the closing 'C'.
int64_t KeyEnd(int64_t start, int index)
{
    return start + index * 2 * kKeySamples + kKeySamples;
}

TEST_F(DspChannelResults, DtmfCallerIdBeforeTheFirstRingIsOfferedThenSentAsText)
{
    // Every result, including each offer, is answered with 0.
    m_stub.answer = [](int) { return 0; }; // no ring yet
    FeedSilence(2000);
    Feed(SpandspDtmf("A1234567C", -10, 0, 80, 80));
    // Eight seconds of silence cover the whole wait up to the DTMF text, plus some margin.
    FeedSilence(8 * 8000);
    const int64_t lastDigit = KeyEnd(2000, 7);
    const int64_t closing = KeyEnd(2000, 8);

    const auto offers = m_stub.Of(DspChannel::kDtmfCallerId);
    ASSERT_GE(offers.size(), 2u);
    EXPECT_EQ(offers[0].text, "1234567");
    // As soon as the C is heard...
    EXPECT_GE(offers[0].sample, closing);
    EXPECT_LT(offers[0].sample, closing + 512);
    // ...and again about 1.5 s after the last digit, while the dispatcher answers 0.
    for (size_t index = 1; index < offers.size(); ++index) {
        EXPECT_EQ(offers[index].text, "1234567");
        EXPECT_GE(offers[index].sample, lastDigit + DspChannel::kReofferFrom);
        EXPECT_LE(offers[index].sample, lastDigit + DspChannel::kReofferTo + 512);
    }
    // After 7 s without a ring the whole text goes as DTMF text.
    const auto texts = m_stub.Of(DspChannel::kDtmfText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "A1234567C");
    EXPECT_GE(texts[0].sample, lastDigit + DspChannel::kDtmfCidSamples);
    EXPECT_LT(texts[0].sample, lastDigit + DspChannel::kDtmfCidSamples + 1024);
    // Keys framed by A and C are expected to produce no single-digit results.
    EXPECT_TRUE(m_stub.Of(DspChannel::kDtmfDigit).empty());
    // The displayed caller-ID text is expected to stay empty, while LastCallerId keeps the digits.
    EXPECT_EQ(m_channel.CallerIdText(), "");
    EXPECT_EQ(m_channel.LastCallerId(), "1234567");
}

TEST_F(DspChannelResults, ATakenReofferEndsTheWindows)
{
    int offers = 0;
    // Answers 1 only to the second result with code 2 and 0 to all others. The test then expects
    // exactly two results, no more re-offers after the taken one, and a countdown of 0.
    m_stub.answer = [&offers](int code) { return code == 2 && ++offers == 2 ? 1 : 0; };
    Feed(SpandspDtmf("A1234567C", -10, 0, 80, 80));
    FeedSilence(8 * 8000);
    EXPECT_EQ(m_stub.Codes(), (std::vector<int>{2, 2}));
    EXPECT_EQ(m_channel.DtmfCidCountdown(), 0);
}

TEST_F(DspChannelResults, TheRingTakesTheDigitsAndEndsTheWindow)
{
    m_stub.answer = [](int) { return 0; };
    Feed(SpandspDtmf("A7654321C", -10, 0, 80, 80));
    // Right after the keys, and before any silence, the digits are expected to be held and the
    // countdown already at 0.
    EXPECT_EQ(m_channel.CallerIdDigits(), "7654321");
    EXPECT_EQ(m_channel.DtmfCidCountdown(), 0);
    FeedSilence(8 * 8000);
    // Over the next 8 s the only result expected is the single one with code 2: no re-offer and no
    // text.
    EXPECT_EQ(m_stub.Codes(), (std::vector<int>{2}));
}

TEST_F(DspChannelResults, AGapOfHalfASecondStartsANewCallerId)
{
    struct Case {
        int gapMs;
        const char *offered;
    };
    // At 8 samples per ms, the gaps are 1600 and 6400 samples. The 200 ms gap keeps "12" and "34"
    // as one caller ID; the 800 ms gap keeps only "34".
    for (const Case &entry : {Case{200, "1234"}, Case{800, "34"}}) {
        m_stub.results.clear();
        // Each case starts with no results, no buffered audio and no held caller ID, so the first
        // case cannot leak into the second.
        m_channel.Reset();
        m_channel.ClearCallerId();
        std::vector<int16_t> signal = SpandspDtmf("12", -10, 0, 80, 80);
        Append(signal, Silence(entry.gapMs * 8));
        Append(signal, SpandspDtmf("34D", -10, 0, 80, 80));
        Feed(signal);
        const auto offers = m_stub.Of(DspChannel::kDtmfCallerId);
        ASSERT_EQ(offers.size(), 1u) << entry.gapMs;
        EXPECT_EQ(offers[0].text, entry.offered) << entry.gapMs;
    }
}

TEST_F(DspChannelResults, KeysWithTheWindowOffAreSingleDigits)
{
    m_channel.SetDtmfCidWindow(0);
    Feed(SpandspDtmf("159#*0", -10, 0, 80, 80));
    FeedSilence(800);
    // With the window set to 0, each of the six keys, '#' and '*' included, is expected as its own
    // code-3 result.
    EXPECT_EQ(m_stub.Codes(), (std::vector<int>{3, 3, 3, 3, 3, 3}));
    std::string keys;
    for (const auto &result : m_stub.results)
        keys += result.text;
    EXPECT_EQ(keys, "159#*0");
    EXPECT_EQ(m_channel.CallerIdText(), "");
}

TEST_F(DspChannelResults, FskCallerIdInBothFormatsIsHeldThenCleared)
{
    const std::string number = "05712345678";
    for (const auto &message :
         {SingleMessage("12131030", number), MultipleMessage("12131030", number)}) {
        m_stub.results.clear();
        // Each format is first fed while disarmed; ArmFsk is then called before the second feed.
        m_channel.DisarmFsk();
        // Not armed: nothing is demodulated.
        Feed(SpandspCallerId(message));
        FeedSilence(800);
        EXPECT_TRUE(m_stub.results.empty());

        m_channel.ArmFsk();
        Feed(SpandspCallerId(message));
        FeedSilence(512); // the message's last block
        const auto ids = m_stub.Of(DspChannel::kFskCallerId);
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(ids[0].text, number);
        EXPECT_EQ(m_channel.CallerIdText(), number);
        EXPECT_EQ(m_channel.LastCallerId(), number);
        // Less than one second of the hold is expected to be used up by this point.
        EXPECT_GT(m_channel.FskHold(), DspChannel::kFskHoldSamples - 8000);
        // The text stays 7 s, then goes; the copy stays.
        FeedSilence(6 * 8000);
        EXPECT_EQ(m_channel.CallerIdText(), number);
        // Six seconds after the message the text is still there; two seconds later (more than 7 s
        // in all) it is gone and the hold is 0.
        FeedSilence(2 * 8000);
        EXPECT_EQ(m_channel.CallerIdText(), "");
        EXPECT_EQ(m_channel.FskHold(), 0);
        EXPECT_EQ(m_channel.LastCallerId(), number);
        // Across the disarmed feed, the armed feed and the hold, exactly one result is expected.
        EXPECT_EQ(m_stub.Codes(), (std::vector<int>{1}));
    }
}

TEST_F(DspChannelResults, ToneResultsFollowTheSwitches)
{
    // 450 Hz on for 1000 ms and off for 4000 ms, over 10 s.
    const std::vector<int16_t> ringback = SpandspTone(450, 0, -15, 1000, 4000, 2 * 5 * 8000);
    Feed(ringback);
    EXPECT_TRUE(m_stub.results.empty()) << "tone detection is off";

    m_channel.ToneDetectionOn();
    Feed(ringback);
    EXPECT_FALSE(m_stub.Of(DspChannel::kRingbackCounted).empty());
    m_stub.results.clear();
    // After DisarmRingback, the same signal is expected to give no ringback count.
    m_channel.DisarmRingback();
    Feed(ringback);
    EXPECT_TRUE(m_stub.Of(DspChannel::kRingbackCounted).empty());

    m_channel.ToneDetectionOff();
    m_channel.ToneDetectionOn(); // rearms busy and ringback
    m_stub.results.clear();
    // 350 ms on and 350 ms off of the same tone for 5 s is expected to be reported as busy.
    Feed(SpandspTone(450, 0, -15, 350, 350, 5 * 8000));
    EXPECT_FALSE(m_stub.Of(DspChannel::kBusyTone).empty());
}

TEST_F(DspChannelResults, AProbeLevelStepIsResultEleven)
{
    m_channel.ToneDetectionOn();
    m_channel.Tones().SetProbeCheck(true);
    const double low = 0.05;
    // Multiplying the amplitude by √2 raises the power by about 3 dB. The levels run 30 windows
    // low, then a 2-window high blip, one low window, and 30 windows high; the test expects only
    // one result, code 11.
    const double high = low * std::sqrt(2.0);
    std::vector<double> levels(30, low);
    levels.insert(levels.end(), {high, high, low});
    levels.insert(levels.end(), 30, high);
    std::vector<uint8_t> silence(128, 0xD5);
    for (size_t window = 0; window < levels.size(); ++window) {
        int16_t samples[128];
        for (int i = 0; i < 128; ++i) {
            // Time comes from the absolute sample index, so the 300 Hz sine keeps its phase from
            // one window to the next.
            const double t = static_cast<double>(window * 128 + i) / SampleRate;
            samples[i] = static_cast<int16_t>(
                std::lround(32767.0 * levels[window] * std::sin(2 * std::numbers::pi * 300.0 * t)));
        }
        m_channel.AddLinear(samples, 128);
        // Each window of linear samples is paired with 128 bytes of A-law silence.
        m_channel.AddAlaw(silence.data(), 128);
        m_channel.ProcessPending();
    }
    EXPECT_EQ(m_stub.Codes(), (std::vector<int>{11}));
}

TEST_F(DspChannelResults, AddLinearTakesUpTo512SamplesAsFarAsTheyFit)
{
    std::vector<int16_t> samples(600, 100);
    m_channel.AddLinear(samples.data(), 0);
    // A count of 0, a count of 513 (over 512) and a null pointer are each expected to add nothing.
    m_channel.AddLinear(samples.data(), 513);
    m_channel.AddLinear(nullptr, 10);
    EXPECT_EQ(m_channel.LinearFill(), 0);
    m_channel.AddLinear(samples.data(), 300);
    // 300 + 300 samples would pass the capacity; the fill is expected to stop at kLinearCapacity.
    m_channel.AddLinear(samples.data(), 300);
    EXPECT_EQ(m_channel.LinearFill(), DspChannel::kLinearCapacity);
    // Arming FSK is expected to empty the linear buffer.
    m_channel.ArmFsk();
    EXPECT_EQ(m_channel.LinearFill(), 0);
}

TEST_F(DspChannelResults, WithoutADispatcherNothingIsCollected)
{
    // With no callback set, even complete DTMF caller-ID keys are expected to leave no caller-ID
    // text.
    m_channel.SetResultCallback(nullptr, nullptr);
    Feed(SpandspDtmf("A1234C", -10, 0, 80, 80));
    EXPECT_EQ(m_channel.CallerIdText(), "");
    EXPECT_TRUE(m_stub.results.empty());
}

} // namespace
