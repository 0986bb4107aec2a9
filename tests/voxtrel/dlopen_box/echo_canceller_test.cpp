// Echo cancelling through the loaded library on the emulated boxes: the line sends back what
// is played to it, and the recorded echo must fall while a minute of speech plays.

#include "tests/voxtrel/dlopen_box/box_fixture.h"
#include "tests/voxtrel/dlopen_box/minute_of_speech.h"
#include "tests/voxtrel/line_signals.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Bus = voxtrel::device::EmulatedFramedBus;
using voxtrel::device::EchoResponse;
using voxtrel::device::EmulatedLine;

constexpr int kRate = 8000;
constexpr int kDtmfEvent = 10;

// What the record callback received.
struct Received {
    std::mutex lock;
    Bytes bytes;
};
Received g_recorded;

void KeepRecorded(int /*user*/, const char *data, int count)
{
    std::lock_guard<std::mutex> lock(g_recorded.lock);
    g_recorded.bytes.insert(g_recorded.bytes.end(), data, data + count);
}

// A hybrid's echo: a delay, a short dispersion and a loss.
EchoResponse Hybrid(int delaySamples, double lossDb)
{
    EchoResponse response;
    response.impulse.assign(static_cast<size_t>(delaySamples), 0.0);
    for (double tap : {0.8, 0.5, -0.3, 0.1})
        response.impulse.push_back(tap);
    response.levelDb = -lossDb;
    return response;
}

class EchoOnBox : public DlopenBox {
protected:
    void TearDown() override
    {
        Call("TV_Disable");
        DlopenBox::TearDown();
    }
    // Seizes the line, switches the canceller on and keeps what is recorded.
    void StartCall(const EchoResponse &response)
    {
        ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
        ASSERT_EQ(Call("TV_OpenDoPlay"), 1);
        HostBox().Script([&](EmulatedLine &line) { line.Echo(0, response); });
        short on = 1;
        ASSERT_EQ(Get<int(short *)>("TV_EnableEchoCanceller")(&on), 1);
        Get<int(int, RecordDataCallback)>("TV_RegRecordCallBack")(1, &KeepRecorded);
        HostClock().Advance(200);
        std::lock_guard<std::mutex> lock(g_recorded.lock);
        g_recorded.bytes.clear();
    }
    int Play(const Bytes &alaw)
    {
        return Get<int(const char *, int, int, PlayStateCallback, int)>("TV_StartPlayBuf")(
            reinterpret_cast<const char *>(alaw.data()), static_cast<int>(alaw.size()), 0,
            nullptr, 1);
    }
    // The keys of the DTMF events in the queue.
    std::string Keys()
    {
        std::string keys;
        TelEvent event{};
        while (Get<int(void *)>("TV_GetEvent")(&event) == 1) {
            if (event.type == kDtmfEvent)
                keys += std::string(event.text, strnlen(event.text, sizeof(event.text)));
        }
        return keys;
    }
    std::vector<int16_t> Decoded(const Bytes &alaw)
    {
        std::vector<int16_t> linear(alaw.size());
        Get<int(const char *, int, short *)>("TV_ALaw2Linear")(
            reinterpret_cast<const char *>(alaw.data()), static_cast<int>(linear.size()),
            linear.data());
        return linear;
    }
    std::vector<int16_t> Recorded()
    {
        std::lock_guard<std::mutex> lock(g_recorded.lock);
        return Decoded(g_recorded.bytes);
    }
};

// Power in dB of the samples from `from` to `to` seconds.
double PowerDb(const std::vector<int16_t> &samples, double from, double to)
{
    const auto first = static_cast<size_t>(from * kRate);
    const auto last = std::min(samples.size(), static_cast<size_t>(to * kRate));
    double sum = 1.0;
    for (size_t i = first; i < last; ++i)
        sum += double(samples[i]) * samples[i];
    return 10.0 * std::log10(sum / std::max<double>(1.0, static_cast<double>(last - first)));
}

// The first-family box plays a minute of speech to a line with 32 ms of echo at 6 dB loss:
// the echo in the recording falls more than 10 dB below the echo that arrives, from the first
// seconds to the end. (The echo that comes back while the played block is quiet passes the
// canceller: that is what keeps the figure near 13 dB.)
TEST_F(EchoOnBox, TheRecordedEchoFallsWhileAMinuteOfSpeechPlays)
{
    const Bytes &speech = MinuteOfSpeech();
    ASSERT_FALSE(speech.empty()) << "espeak-ng or sox missing";
    HostBox().Plug();
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(Get<int(short *)>("TV_EnableEchoCanceller")(nullptr), 0) << "no setting";
    StartCall(Hybrid(256, 6.0));
    ASSERT_GT(Play(speech), 0);
    HostClock().Advance(61000);

    const std::vector<int16_t> recorded = Recorded();
    const std::vector<int16_t> played = Decoded(speech);
    ASSERT_GT(recorded.size(), static_cast<size_t>(60 * kRate));
    const double echoStart = PowerDb(played, 0, 2) - 6.0 - PowerDb(recorded, 0, 2);
    const double echoEnd = PowerDb(played, 40, 60) - 6.0 - PowerDb(recorded, 40, 60);
    std::printf("echo return loss enhancement: %.1f dB over 0-2 s, %.1f dB over 40-60 s\n",
                echoStart, echoEnd);
    EXPECT_GT(echoStart, 10.0);
    EXPECT_GT(echoEnd, 10.0);
    EXPECT_GT(echoEnd, echoStart - 2.0);
}

// Far-end keys while speech plays and echoes, in remote-DTMF mode (no level rule).
TEST_F(EchoOnBox, FarEndKeysDuringSpeechAreHeardInRemoteDtmfMode)
{
    const Bytes &speech = MinuteOfSpeech();
    ASSERT_FALSE(speech.empty()) << "espeak-ng or sox missing";
    HostBox().Plug();
    ASSERT_EQ(Open(), 1);
    StartCall(Hybrid(256, 6.0));
    EXPECT_EQ(Call("TV_EnableReceiveRemoteDTMF", 1), 1);
    Keys();
    const Bytes played(speech.begin(), speech.begin() + 20 * kRate);
    ASSERT_GT(Play(played), 0);
    const int64_t start = Now();
    const Bytes keys =
        voxtrel::line_signals::ToAlaw(voxtrel::line_signals::SpandspDtmf("159#", -10, 0, 80, 80));
    HostBox().Script([&](EmulatedLine &line) {
        for (int64_t at : {5000, 10000, 15000})
            line.FarEnd(start + at, keys);
    });
    HostClock().Advance(20500);
    // The filter adapts on the keys too (it has no double-talk hold): now and then one key of
    // a round is lost to it. The rest come in order, and the speech's echo adds none.
    const std::string sent = "159#159#159#";
    const std::string heard = Keys();
    EXPECT_GE(heard.size(), sent.size() - 2) << heard;
    size_t at = 0;
    for (char key : heard) {
        at = sent.find(key, at);
        ASSERT_NE(at, std::string::npos) << heard;
        ++at;
    }
}

// A framed box with its own echo path: a short hybrid echo of the frames it plays, cancelled
// frame by frame against the played frame of each data frame's number. Two data frames lost
// on the way leave a gap in the numbers; the canceller stays aligned over it.
TEST_F(EchoOnBox, AGapInTheFramedBoxsNumbersKeepsTheEchoPathAligned)
{
    // Device type 31: model byte 119, model code 33 in the serial, capability 0x100.
    const int box = HostBox().Framed().AddBox({119, 1, (uint32_t{33} << 20) | 1});
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(Call("TV_GetDeviceFuncMode") & 0x100, 0x100);
    StartCall(Hybrid(40, 6.0));
    std::vector<int16_t> noise = voxtrel::line_signals::Silence(4 * kRate);
    voxtrel::line_signals::AddNoise(noise, -10.0, 7);
    const Bytes played = voxtrel::line_signals::ToAlaw(noise);
    ASSERT_GT(Play(played), 0);
    HostClock().Advance(2000);
    const size_t gapAt = Recorded().size();
    HostBox().Framed().LoseFrames(box, 2);
    HostClock().Advance(1000);

    const std::vector<int16_t> recorded = Recorded();
    const std::vector<int16_t> noiseLinear = Decoded(played);
    const double gap = static_cast<double>(gapAt) / kRate;
    // Over the frames right after the gap a filter out of step would leave the echo of the
    // played frames the box lost the records of.
    const double echo = PowerDb(noiseLinear, 0, 4) - 6.0;
    const double before = echo - PowerDb(recorded, gap - 0.5, gap);
    const double after = echo - PowerDb(recorded, gap, gap + 0.05);
    std::printf("framed echo reduction: %.1f dB before the gap, %.1f dB after it\n", before,
                after);
    EXPECT_GT(before, 30.0);
    EXPECT_GT(after, before - 3.0);
}

} // namespace
