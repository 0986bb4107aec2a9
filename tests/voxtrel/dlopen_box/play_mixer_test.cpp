/*
 * Checks that two buffer streams started together reach the emulated box as one A-law stream of
 * their decoded sum, capped at 32767 and scaled by the output volume, once for each box family.
 * Each case predicts the expected bytes with the library's own A-law conversions, starts a long
 * and a short stream, and counts those bytes in what the box played after the case began.
 */
#include "tests/voxtrel/dlopen_box/box_fixture.h"

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One mix case: the linear sample each stream repeats, and the output volume in percent passed to
// TV_SetVolume.
struct MixCase {
    const char *name;
    short first;
    short second;
    int outputPercent;
};

// A-law of the two streams' decoded sum, the way the box must get it.
const MixCase kMixCases[] = {
    {"sum", 6000, 9000, 100},
    {"sum clipped at the 16-bit limit", 20000, 20000, 100},
    {"loud streams at output volume 300", 8000, 8000, 300},
};

// Runs once for each bool: true opens a framed type-22 box, false plugs the default box, and
// Played reads whichever log that box keeps.
class PlayMixerOnBox : public DlopenBox, public ::testing::WithParamInterface<bool> {
protected:
    bool SecondFamily() const { return GetParam(); }
    void OpenBox()
    {
        if (SecondFamily()) {
            // A type-22 box: plain play frames of up to 62 bytes.
            m_box = HostBox().Framed().AddBox({115 + 1, 1, (18u << 20) | 1});
        } else {
            HostBox().Plug();
        }
        ASSERT_EQ(Open(), 1);
        // The reported device ID confirms which family was opened.
        EXPECT_EQ(Call("TV_GetDeviceID"), SecondFamily() ? 22 : 1);
    }
    Bytes Played()
    {
        return SecondFamily() ? HostBox().Framed().Played(m_box) : HostBox().PlayReceived();
    }
    // Clamps to the 16-bit range before the cast, so gains above 100% saturate instead of
    // wrapping; for example 48000 becomes 32767.
    uint8_t Alaw(int sample)
    {
        short linear = static_cast<short>(std::clamp(sample, -32768, 32767));
        char alaw = 0;
        Get<int(short *, int, char *)>("TV_Linear2ALaw")(&linear, 1, &alaw);
        return static_cast<uint8_t>(alaw);
    }
    int Linear(uint8_t alaw)
    {
        short linear = 0;
        Get<int(const char *, int, short *)>("TV_ALaw2Linear")(
            reinterpret_cast<const char *>(&alaw), 1, &linear);
        return linear;
    }
    // No callback is given, so a finished stream stays registered until TV_StopPlayBuf removes it.
    int StartPlayBuf(const Bytes &data)
    {
        return Get<int(const char *, int, int, PlayStateCallback, int)>("TV_StartPlayBuf")(
            reinterpret_cast<const char *>(data.data()), static_cast<int>(data.size()), 0,
            nullptr, 0);
    }

    int m_box = 0;
};

TEST_P(PlayMixerOnBox, BufferStreamsReachTheBoxAsTheirClippedSum)
{
    OpenBox();
    for (const MixCase &mix : kMixCases) {
        SCOPED_TRACE(mix.name);
        HostBox().ClearLogs();
        HostBox().Framed().ClearLog();
        // Whatever the log still holds here is cut off below, so only this case's bytes are
        // counted.
        Bytes before = Played();
        EXPECT_EQ(Get<int(int, int)>("TV_SetVolume")(mix.outputPercent, 2), 1);
        uint8_t first = Alaw(mix.first);
        uint8_t second = Alaw(mix.second);
        double gain = mix.outputPercent / 100.0;
        // Built from the decoded sample rather than mix.first, because A-law quantises and the box
        // can only scale what it decodes.
        uint8_t alone = Alaw(static_cast<int>(Linear(first) * gain));
        // Only the upper bound is capped because every case is positive; for example 20000 + 20000
        // decodes to about 40000 and becomes 32767.
        int clippedSum = std::min(Linear(first) + Linear(second), 32767);
        // In the 300% case the sum is scaled past 32767 and Alaw clamps it, so sum becomes the
        // byte checked after the loop.
        uint8_t sum = Alaw(static_cast<int>(static_cast<short>(clippedSum) * gain));

        // The long stream may already be playing when the short one starts:
        // all of the short one still reaches the box inside the long one.
        int long_id = StartPlayBuf(Bytes(2400, first));
        int short_id = StartPlayBuf(Bytes(400, second));
        ASSERT_GT(long_id, 0);
        ASSERT_GT(short_id, long_id);
        HostClock().Advance(2500);

        Bytes played = Played();
        played.erase(played.begin(), played.begin() + static_cast<long>(before.size()));
        // The streams overlap for the 400 bytes of the short one, and 2400 - 400 = 2000 bytes of
        // the long one play alone.
        EXPECT_EQ(std::count(played.begin(), played.end(), sum), 400);
        EXPECT_EQ(std::count(played.begin(), played.end(), alone), 2000);
        EXPECT_EQ(std::count(played.begin(), played.end(), 0x55) +
                      std::count(played.begin(), played.end(), 0xD5) + 2400,
                  static_cast<long>(played.size()))
            << "only the mix and silence";
        // Streams without a callback stay, silent, until they are removed.
        EXPECT_EQ(Call("TV_StopPlayBuf", long_id), 1);
        EXPECT_EQ(Call("TV_StopPlayBuf", short_id), 1);
    }
    // Every saturated case must produce this byte for the largest positive sample.
    EXPECT_EQ(Alaw(32767), 0xAA);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

// Gives each instance a readable suffix instead of the bool's index.
INSTANTIATE_TEST_SUITE_P(BothFamilies, PlayMixerOnBox, ::testing::Bool(),
                         [](const auto &info) {
                             return info.param ? std::string("SecondFamily")
                                               : std::string("FirstFamily");
                         });

} // namespace
