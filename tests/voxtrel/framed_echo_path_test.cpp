// The framed boxes' echo path: the played frame of the data frame's number is the reference,
// the level reduction follows the line's state, and a gap in the numbers keeps the filter's
// history in step; checked against a twin filter fed the same samples.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/framed_echo_path.h"

namespace {

using voxtrel::FramedEchoPath;
using Samples = std::vector<int16_t>;
// The length of a frame in samples; the tests split frames into halves of kFrame / 2 for the peak
// checks.
constexpr int kFrame = FramedEchoPath::kFrameSamples;

// A played frame as A-law whose decoded peak in each half is the A-law value nearest the
// given level; the decoded samples beside it.
struct PlayedFrame {
    std::vector<uint8_t> alaw;
    Samples linear;
};

// Samples lie in 0..peak minus peak / 2 for each half. The first sample of each half is forced to
// the peak, so the half's decoded peak is that level's nearest A-law value. `linear` holds the
// decoded A-law, the same samples the path decodes.
PlayedFrame Played(int peakA, int peakB, unsigned seed)
{
    std::mt19937 random(seed);
    PlayedFrame frame;
    for (int i = 0; i < kFrame; ++i) {
        const int peak = i < kFrame / 2 ? peakA : peakB;
        int value = peak == 0 ? 0 : static_cast<int>(random() % (peak + 1)) - peak / 2;
        if (i == 0 || i == kFrame / 2)
            value = peak;
        frame.alaw.push_back(voxtrel::LinearToAlaw(static_cast<int16_t>(value)));
        frame.linear.push_back(voxtrel::AlawToLinear(frame.alaw.back()));
    }
    return frame;
}

Samples Recorded(unsigned seed)
{
    std::mt19937 random(seed);
    Samples samples(kFrame);
    for (int16_t &sample : samples)
        sample = static_cast<int16_t>(static_cast<int>(random() % 40001) - 20000);
    return samples;
}

// The expected output before any level reduction: for each sample, the played sample is pushed,
// the filter adapts on the recorded one, and the error is clamped.
std::vector<int32_t> TwinErrors(voxtrel::NlmsEchoFilter<128> &twin, const Samples &played,
                                const Samples &recorded)
{
    std::vector<int32_t> errors;
    for (int i = 0; i < kFrame; ++i) {
        twin.Push(played[static_cast<size_t>(i)]);
        errors.push_back(voxtrel::ClampedError(twin.Adapt(recorded[static_cast<size_t>(i)])));
    }
    return errors;
}

int PeakOf(const Samples &samples, int from)
{
    int peak = 0;
    // The largest absolute sample in the half starting at `from`.
    for (int i = from; i < from + kFrame / 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[static_cast<size_t>(i)])));
    return peak;
}

struct ReductionCase {
    const char *name;
    int peakA;
    int peakB;
    bool seized;
    bool remoteDtmf;
    // Divisor for a half with the given decoded peak.
    int (*divisor)(int peak);
};

TEST(FramedEchoPath, LevelReductionFollowsTheLineState)
{
    // E.g. a seized line with a decoded peak of at least 30001 divides by 32, and one near 20000
    // by 20000 / 4096 + 2 = 6. A released line near 31000 divides by 31000 / 12000 + 1 = 3, and
    // near 13000 by 2.
    const std::vector<ReductionCase> cases = {
        {"seized, loud", 31000, 20000, true, false,
         [](int peak) { return peak >= 30001 ? 32 : peak / 4096 + 2; }},
        {"seized, below 2048", 1900, 300, true, false, [](int) { return 1; }},
        {"released, loud", 31000, 13000, false, false, [](int peak) { return peak / 12000 + 1; }},
        {"released, below 12000", 11000, 5000, false, false, [](int) { return 1; }},
        {"remote DTMF takes the output before the reduction", 31000, 31000, true, true,
         [](int) { return 1; }},
    };
    for (const ReductionCase &test : cases) {
        SCOPED_TRACE(test.name);
        FramedEchoPath path;
        voxtrel::NlmsEchoFilter<128> twin;
        path.SetEchoSwitch(true);
        path.SetLineSeized(test.seized);
        path.SetRemoteDtmf(test.remoteDtmf);
        const PlayedFrame played = Played(test.peakA, test.peakB, 1);
        // The frame stored under number 7 is the reference when Cancel is given data frame 7.
        path.StorePlayed(played.alaw.data(), 7);
        path.FillGap(7);
        Samples recorded = Recorded(2);
        const auto errors = TwinErrors(twin, played.linear, recorded);
        // Each output sample must equal the twin's error divided by its half's divisor.
        ASSERT_TRUE(path.Cancel(recorded.data(), kFrame, 7));
        const int divisorA = test.divisor(PeakOf(played.linear, 0));
        const int divisorB = test.divisor(PeakOf(played.linear, kFrame / 2));
        for (int i = 0; i < kFrame; ++i) {
            const int32_t error = errors[static_cast<size_t>(i)];
            ASSERT_EQ(recorded[static_cast<size_t>(i)], error / (i < kFrame / 2 ? divisorA : divisorB))
                << "sample " << i;
        }
    }
}

TEST(FramedEchoPath, SwitchedOffOrWithoutItsPlayedFrameTheSamplesStay)
{
    FramedEchoPath path;
    const PlayedFrame played = Played(20000, 20000, 3);
    path.StorePlayed(played.alaw.data(), 1);
    Samples recorded = Recorded(4);
    const Samples original = recorded;
    EXPECT_FALSE(path.Cancel(recorded.data(), kFrame, 1)) << "echo switch off";
    path.SetEchoSwitch(true);
    EXPECT_FALSE(path.Cancel(recorded.data(), kFrame, 2)) << "no frame 2";
    // Number 0 never matches, even though empty slots hold 0.
    EXPECT_FALSE(path.Cancel(recorded.data(), kFrame, 0)) << "empty slots carry no number";
    EXPECT_EQ(recorded, original);
    // With a count of 20, only the first 20 samples change.
    EXPECT_TRUE(path.Cancel(recorded.data(), 20, 1)) << "a short frame";
    EXPECT_EQ(Samples(recorded.begin() + 20, recorded.end()),
              Samples(original.begin() + 20, original.end()));
}

// Data frames 2 and 3 (or 1 and 2 after 255) never came: their played frames go into the
// filter's history without adapting it (their recording is unknown), so the next frame meets
// the history the box played.
TEST(FramedEchoPath, AGapInTheNumbersRunsTheMissingPlayedFrames)
{
    // Starting at 255 checks the wrap, where numbering goes from 255 to 1 and skips 0.
    for (uint8_t start : {uint8_t{1}, uint8_t{255}}) {
        SCOPED_TRACE(static_cast<int>(start));
        for (bool echoOn : {true, false}) {
            FramedEchoPath path;
            voxtrel::NlmsEchoFilter<128> twin;
            path.SetEchoSwitch(true);
            path.SetLineSeized(true);
            std::vector<PlayedFrame> frames;
            std::vector<uint8_t> numbers;
            uint8_t number = start;
            for (int index = 0; index < 4; ++index) {
                frames.push_back(Played(9000, 9000, 10 + static_cast<unsigned>(index)));
                numbers.push_back(number);
                path.StorePlayed(frames.back().alaw.data(), number);
                number = number == 255 ? 1 : static_cast<uint8_t>(number + 1);
            }
            Samples recorded = Recorded(5);
            path.FillGap(numbers[0]);
            TwinErrors(twin, frames[0].linear, recorded);
            ASSERT_TRUE(path.Cancel(recorded.data(), kFrame, numbers[0]));
            // Frames 1 and 2 are lost; the canceller hears of it only when switched on.
            path.SetEchoSwitch(echoOn);
            path.FillGap(numbers[3]);
            path.SetEchoSwitch(true);
            if (echoOn) {
                for (int missing : {1, 2}) {
                    for (int16_t sample : frames[static_cast<size_t>(missing)].linear)
                        twin.Push(sample);
                }
            }
            recorded = Recorded(6);
            const auto errors = TwinErrors(twin, frames[3].linear, recorded);
            ASSERT_TRUE(path.Cancel(recorded.data(), kFrame, numbers[3]));
            // Peak 9000 on a seized line gives the divisor 9000 / 4096 + 2 = 4.
            for (int i = 0; i < kFrame; ++i)
                ASSERT_EQ(recorded[static_cast<size_t>(i)], errors[static_cast<size_t>(i)] / 4)
                    << "sample " << i;
        }
    }
}

TEST(FramedEchoPath, AHistoryResetStoresIntoTheFirstSlotAgain)
{
    FramedEchoPath path;
    path.SetEchoSwitch(true);
    const PlayedFrame played = Played(1000, 1000, 7);
    // Five frames fill slots 0 to 4; after ResetHistory, frame 6 overwrites slot 0, so frame 1 is
    // gone while 2 and 6 remain.
    for (uint8_t number = 1; number <= 5; ++number)
        path.StorePlayed(played.alaw.data(), number);
    path.ResetHistory();
    path.StorePlayed(played.alaw.data(), 6);
    Samples recorded = Recorded(8);
    EXPECT_FALSE(path.Cancel(recorded.data(), kFrame, 1)) << "slot 0 was taken again";
    EXPECT_TRUE(path.Cancel(recorded.data(), kFrame, 2));
    EXPECT_TRUE(path.Cancel(recorded.data(), kFrame, 6));
}

} // namespace
