// The record gain control through the loaded library on an emulated framed box: the far
// end's level moves the gain bits of byte B, and the box gets them in its byte-B frames.

#include "tests/voxtrel/dlopen_box/box_fixture.h"
#include "tests/voxtrel/line_signals.h"

#include <cmath>
#include <vector>

namespace {

using Bus = voxtrel::device::EmulatedFramedBus;
using voxtrel::device::EmulatedLine;

constexpr int kRate = 8000;
constexpr uint8_t kGainBits = 0x01 | 0x02 | 0x04 | 0x60 | 0x80;

// A tone of `seconds` at `amplitude` as the line carries it.
std::vector<uint8_t> Tone(double seconds, double amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(amplitude * std::sin(0.7 * static_cast<double>(i)));
    return voxtrel::line_signals::ToAlaw(samples);
}

class RecordGainOnBox : public DlopenBox {
protected:
    void TearDown() override
    {
        Call("TV_Disable");
        DlopenBox::TearDown();
    }
    // The gain bits of each byte-B frame the box got, with its clock time.
    std::vector<std::pair<int64_t, int>> GainFrames(int box)
    {
        std::vector<std::pair<int64_t, int>> frames;
        for (const Bus::Request &request : HostBox().Framed().Log()) {
            if (request.box == box && request.kind == Bus::Kind::ByteB)
                frames.emplace_back(request.time, request.bytes[2] & kGainBits);
        }
        return frames;
    }
};

// Device type 32 answers a ringing call: a moderate far end raises the gain after six
// seconds, and a loud one takes it down again within its first window.
TEST_F(RecordGainOnBox, TheFarEndsLevelReachesTheBoxInByteBFrames)
{
    const int box = HostBox().Framed().AddBox({120, 1, (uint32_t{34} << 20) | 1});
    ASSERT_EQ(Open(), 1);
    ASSERT_EQ(Call("TV_GetDeviceFuncMode"), 0x1ED) << "device type 32";
    const int64_t start = Now();
    HostBox().Script([&](EmulatedLine &line) {
        line.Rings(start + 100, 2);
        line.FarEnd(start + 1500, Tone(6.5, 6000));
        line.FarEnd(start + 8000, Tone(3.5, 31000));
    });
    HostClock().Advance(1000);
    HostBox().Framed().ClearLog();
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    const int64_t seized = Now() - start;
    HostClock().Advance(12000 - seized);

    const auto frames = GainFrames(box);
    ASSERT_EQ(frames.size(), 2u);
    // Level 1 once the quiet run of the tone passed three seconds, at a window's end.
    EXPECT_EQ(frames[0].second, 0x01 | 0x04 | 0x60);
    EXPECT_GT(frames[0].first - start, seized + 4000);
    EXPECT_LT(frames[0].first - start, seized + 6100);
    // Back to level 0 by the end of the loud tone's first window.
    EXPECT_EQ(frames[1].second, 0x04 | 0x80);
    EXPECT_GT(frames[1].first - start, 8000);
    EXPECT_LT(frames[1].first - start, 11200);
}

} // namespace
