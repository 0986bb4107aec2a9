// Play streams in a caller's format, through the loaded library to the emulated box.

#include "tests/voxtrel/dlopen_box/box_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class PlayFormatOnBox : public DlopenBox {
protected:
    int StartStream(WAVEFORMATEX format, int size = 20000)
    {
        if (!m_open) {
            HostBox().Plug();
            EXPECT_EQ(Open(), 1);
            m_open = true;
        }
        const int id = Call("TV_InitPlayOfSize", size);
        EXPECT_GT(id, 0);
        EXPECT_EQ(Get<int(WAVEFORMATEX *, int)>("TV_SetPlayDataFormat")(&format, id), 1);
        return id;
    }
    int Write(const std::vector<int16_t> &samples, int id)
    {
        return Get<int(const char *, int, int)>("TV_WritePlayBuf")(
            reinterpret_cast<const char *>(samples.data()),
            static_cast<int>(samples.size() * 2), id);
    }
    std::vector<int> Decoded(const Bytes &alaw)
    {
        std::vector<int> linear;
        for (uint8_t byte : alaw) {
            short sample = 0;
            Get<int(const char *, int, short *)>("TV_ALaw2Linear")(
                reinterpret_cast<const char *>(&byte), 1, &sample);
            linear.push_back(sample);
        }
        return linear;
    }
    // The sound played since the logs were cleared, without the silence between writes.
    Bytes PlayedSound()
    {
        Bytes played = HostBox().PlayReceived();
        played.erase(std::remove_if(played.begin(), played.end(),
                                    [](uint8_t b) { return b == 0x55 || b == 0xD5; }),
                     played.end());
        return played;
    }

    bool m_open = false;
};

// The power of one frequency in the samples at 8000 Hz (Goertzel).
double Power(const std::vector<int> &samples, double hertz)
{
    const double coefficient = 2 * std::cos(2 * M_PI * hertz / 8000);
    double previous = 0;
    double before = 0;
    for (int sample : samples) {
        const double current = sample + coefficient * previous - before;
        before = previous;
        previous = current;
    }
    return previous * previous + before * before - coefficient * previous * before;
}

// 16-bit PCM at 16 kHz: a 1 kHz tone plays at 1 kHz, and a 5 kHz tone above the line's band
// is filtered out instead of folding down to 3 kHz.
TEST_F(PlayFormatOnBox, PcmAtSixteenKilohertzPlaysAtItsPitch)
{
    const int id = StartStream({1, 1, 16000, 32000, 2, 16, 0});
    std::vector<int16_t> tone(16000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 1000 * double(i) / 16000)
                                       + 8000 * std::sin(2 * M_PI * 5000 * double(i) / 16000));
    // In 20 ms writes, as a caller streams it; each is stored (2).
    for (size_t at = 0; at < tone.size(); at += 320)
        EXPECT_EQ(Write(std::vector<int16_t>(tone.begin() + static_cast<long>(at),
                                             tone.begin() + static_cast<long>(at + 320)),
                        id),
                  2);
    HostClock().Advance(1500);

    // All but the filter's last few milliseconds have played.
    const std::vector<int> played = Decoded(HostBox().PlayReceived());
    ASSERT_GE(played.size(), 7800u);
    EXPECT_LE(played.size(), 8000u + 800u);
    const std::vector<int> middle(played.begin() + 400, played.begin() + 7400);
    const double wanted = Power(middle, 1000);
    EXPECT_GT(wanted, 100 * Power(middle, 990));
    EXPECT_GT(wanted, 100 * Power(middle, 1010));
    EXPECT_GT(wanted, 1000 * Power(middle, 3000)) << "the 5 kHz tone folded down";
    EXPECT_EQ(Call("TV_StopPlayBuf", id), 1);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

// A write that finds no room is refused before it is converted: written again, it plays as
// if it had fitted the first time.
TEST_F(PlayFormatOnBox, RefusedWritesConvertOnceWhenWrittenAgain)
{
    const WAVEFORMATEX format{1, 1, 16000, 32000, 2, 16, 0};
    std::vector<int16_t> tone(8000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 733 * double(i) / 16000)
                                       + 3000 * std::sin(0.0001 * double(i) * double(i)));
    auto piece = [&tone](size_t at) {
        return std::vector<int16_t>(tone.begin() + static_cast<long>(at),
                                    tone.begin() + static_cast<long>(at + 320));
    };

    const int roomy = StartStream(format);
    for (size_t at = 0; at < tone.size(); at += 320)
        ASSERT_EQ(Write(piece(at), roomy), 2);
    HostClock().Advance(1000);
    const Bytes once = PlayedSound();
    ASSERT_GT(once.size(), 3800u);
    EXPECT_EQ(Call("TV_StopPlayBuf", roomy), 1);
    HostBox().ClearLogs();

    const int small = StartStream(format, 200);
    int refused = 0;
    for (size_t at = 0; at < tone.size(); at += 320) {
        while (Write(piece(at), small) == -2) {
            ++refused;
            HostClock().Advance(10);
        }
    }
    HostClock().Advance(1000);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(PlayedSound(), once);
    EXPECT_EQ(Call("TV_StopPlayBuf", small), 1);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

// A tag that no converter knows: its 16-bit samples are picked at the data's byte rate.
TEST_F(PlayFormatOnBox, UnknownTagFallsBackToPickingSamples)
{
    const int id = StartStream({0x99, 1, 8000, 16000, 2, 16, 0});
    EXPECT_EQ(Write(std::vector<int16_t>(800, 4000), id), 2);
    HostClock().Advance(500);
    short linear = 4000;
    char alaw = 0;
    Get<int(short *, int, char *)>("TV_Linear2ALaw")(&linear, 1, &alaw);
    const Bytes played = HostBox().PlayReceived();
    EXPECT_EQ(std::count(played.begin(), played.end(), static_cast<uint8_t>(alaw)), 800);
    EXPECT_EQ(Call("TV_StopPlayBuf", id), 1);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

} // namespace
