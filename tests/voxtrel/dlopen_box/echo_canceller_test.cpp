// Echo cancelling through the loaded library on the emulated boxes: the line sends back what
// is played to it, and the recorded echo must fall while a minute of speech plays.

#include "tests/voxtrel/dlopen_box/box_fixture.h"
#include "tests/voxtrel/dlopen_box/minute_of_speech.h"

#include <cmath>
#include <mutex>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Bus = voxtrel::device::EmulatedFramedBus;
using voxtrel::device::EchoResponse;
using voxtrel::device::EmulatedLine;

constexpr int kRate = 8000;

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
        short on = getenv("ECHO_OFF") ? 0 : 1;
        ASSERT_EQ(Get<int(short *)>("TV_EnableEchoCanceller")(&on), 1);
        if (getenv("ECHO_DTMF"))
            Call("TV_EnableReceiveRemoteDTMF", 1);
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
    std::vector<int16_t> Recorded()
    {
        std::lock_guard<std::mutex> lock(g_recorded.lock);
        std::vector<int16_t> linear(g_recorded.bytes.size());
        Get<int(const char *, int, short *)>("TV_ALaw2Linear")(
            reinterpret_cast<const char *>(g_recorded.bytes.data()),
            static_cast<int>(linear.size()), linear.data());
        return linear;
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

std::vector<int16_t> Decoded(const Bytes &alaw)
{
    std::vector<int16_t> linear;
    for (uint8_t byte : alaw) {
        // G.711 A-law, decoded the way the standard's tables give it.
        int value = byte ^ 0x55;
        int segment = (value >> 4) & 7;
        int mantissa = ((value & 15) << 4) + 8;
        int magnitude = segment == 0 ? mantissa : (mantissa + 256) << (segment - 1);
        linear.push_back(static_cast<int16_t>((value & 0x80) != 0 ? magnitude : -magnitude));
    }
    return linear;
}

// The first-family box plays a minute of speech to a line with 32 ms of echo at 6 dB loss:
// the echo in the recording falls far below the played speech, and far below what it was at
// the start.
TEST_F(EchoOnBox, TheRecordedEchoFallsWhileAMinuteOfSpeechPlays)
{
    const Bytes &speech = MinuteOfSpeech();
    ASSERT_FALSE(speech.empty()) << "espeak-ng or sox missing";
    HostBox().Plug();
    ASSERT_EQ(Open(), 1);
    StartCall(Hybrid(256, 6.0));
    ASSERT_GT(Play(speech), 0);
    HostClock().Advance(61000);

    const std::vector<int16_t> recorded = Recorded();
    const std::vector<int16_t> played = Decoded(speech);
    ASSERT_GT(recorded.size(), static_cast<size_t>(60 * kRate));
    const double echoStart = PowerDb(played, 0, 2) - 6.0 - PowerDb(recorded, 0, 2);
    const double echoEnd = PowerDb(played, 40, 60) - 6.0 - PowerDb(recorded, 40, 60);
    RecordProperty("erle_start_db", std::to_string(echoStart));
    RecordProperty("erle_end_db", std::to_string(echoEnd));
    std::printf("echo return loss enhancement: %.1f dB over 0-2 s, %.1f dB over 40-60 s\n",
                echoStart, echoEnd);
    EXPECT_GT(echoEnd, 20.0);
    EXPECT_GT(echoEnd, echoStart + 5.0);
}

} // namespace
