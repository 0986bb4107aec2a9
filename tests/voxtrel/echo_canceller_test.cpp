// The software echo canceller's reference FIFO and level rules, checked against a twin
// filter fed the same samples; the filter itself against a known echo path.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/echo_canceller.h"

namespace {

using voxtrel::EchoCanceller;
using voxtrel::EchoFilter;
using Samples = std::vector<int16_t>;

// Noise-like samples whose peak in each half of the block is exactly the given level.
Samples Block(int count, int peakA, int peakB, unsigned seed)
{
    // A fixed seed makes each block the same on every run.
    std::mt19937 random(seed);
    Samples block(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int peak = i < count / 2 ? peakA : peakB;
        block[static_cast<size_t>(i)] =
            static_cast<int16_t>(peak == 0 ? 0 : static_cast<int>(random() % (peak + 1)) - peak / 2);
    }
    // The forced first and last samples make each half's peak exactly peakA and peakB (as an
    // absolute value), given at least two samples.
    block[0] = static_cast<int16_t>(peakA);
    block[static_cast<size_t>(count - 1)] = static_cast<int16_t>(-peakB);
    return block;
}

// A canceller on its own filter with a twin filter beside it that sees the same samples.
struct Rig {
    EchoFilter filter;
    EchoFilter twin;
    // The canceller works on `filter`; `twin` is never touched by the canceller, so the test can
    // compute the expected errors separately.
    EchoCanceller canceller{filter};
    Rig() { canceller.SetEchoCancel(1); }

    // Asserts that every fixture feed is accepted.
    void Feed(const Samples &reference)
    {
        ASSERT_EQ(canceller.FeedLinearReference(reference.data(),
                                                static_cast<int32_t>(reference.size())), 1);
    }
    // The twin's errors, clamped and truncated, for the front of the FIFO.
    std::vector<int32_t> TwinErrors(const Samples &recorded)
    {
        std::vector<int32_t> errors;
        for (size_t i = 0; i < recorded.size(); ++i) {
            twin.Push(canceller.ReferenceSample(static_cast<int32_t>(i)));
            errors.push_back(voxtrel::ClampedError(twin.Adapt(recorded[i])));
        }
        return errors;
    }
};

// Consecutive values from `from` upward, so the front sample shows how many old samples were
// dropped.
Samples Ramp(int count, int from)
{
    Samples ramp(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<int16_t>(from + i);
    return ramp;
}

// One recorded block and what must come out: refused (left as it was), unfiltered (as it
// was), or the twin's error divided per half and shifted.
struct Step {
    Samples recorded;
    bool accepted = true;
    bool filtered = true;
    int divisorA = 1;
    int divisorB = 1;
    int shift = 0;
};

struct Case {
    const char *name;
    bool enabled;
    bool remoteDtmf;
    std::vector<Samples> feeds;
    std::vector<Step> steps;
    // After the feeds: the fill and the front sample.
    int fill;
    int front;
};

TEST(EchoCanceller, CasesOfThePlayedReferenceAndTheLevelRules)
{
    const Samples quietNearEnd = Block(64, 499, 400, 6);
    // Accepted but expected to come back unchanged.
    const Step unfiltered{Block(64, 20000, 12000, 4), true, false};
    const std::vector<Case> cases = {
        {"nothing played leaves the block", true, false, {}, {unfiltered}, 0, 0},
        {"a reference below 256 leaves it", true, false, {Block(64, 255, 255, 3)},
         {unfiltered}, 64, 255},
        {"above 30000 divides by 32", true, false, {Block(96, 32000, 30001, 1)},
         {{Block(96, 31000, 31000, 2), true, true, 32, 32}}, 96, 32000},
        {"a peak of 8192 divides by 4", true, false, {Block(96, 8192, 30500, 1)},
         {{Block(96, 31000, 31000, 2), true, true, 4, 32}}, 96, 8192},
        {"2048 and 30000", true, false, {Block(96, 2048, 30000, 1)},
         {{Block(96, 31000, 31000, 2), true, true, 2, 9}}, 96, 2048},
        {"below 2048 keeps the error", true, false, {Block(96, 2047, 300, 1)},
         {{Block(96, 31000, 31000, 2), true, true, 1, 1}}, 96, 2047},
        {"remote DTMF skips the level rule", true, true, {Block(96, 32000, 8192, 1)},
         {{Block(96, 31000, 31000, 2), true, true, 1, 1}}, 96, 32000},
        {"far end only over 100 samples shifts by 5 until a loud enough block", true, false,
         {Block(256, 1500, 1500, 5)},
         {{quietNearEnd}, {quietNearEnd, true, true, 1, 1, 5}, {quietNearEnd, true, true, 1, 1, 5},
          {Block(64, 500, 100, 9)}},
         256, 1500},
        {"remote DTMF keeps the far-end-only shift", true, true, {Block(256, 32000, 32000, 5)},
         {{Block(64, 10000, 9000, 6)}, {Block(64, 10000, 9000, 7), true, true, 1, 1, 5}}, 256,
         32000},
        {"200 onto 400 drops the 88 oldest", true, false, {Ramp(400, 1), Ramp(200, 1000)}, {},
         512, 89},
        {"a feed over 512 keeps its first 512", true, false, {Ramp(600, 1)}, {}, 512, 1},
        {"disabled: no feed, no cancel", false, false, {Ramp(50, 1)},
         {{Block(64, 5000, 5000, 11), false}}, 0, 0},
        {"more than 128 samples are refused", true, false, {Ramp(50, 1)},
         {{Block(129, 5000, 5000, 11), false}}, 50, 1},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh Rig for each case, so no FIFO contents or filter weights carry over.
        Rig rig;
        rig.canceller.SetEchoCancel(test.enabled ? 1 : 0);
        EXPECT_EQ(rig.canceller.SetRemoteDtmfMode(test.remoteDtmf ? 1 : 0), 1);
        for (const Samples &feed : test.feeds) {
            EXPECT_EQ(rig.canceller.FeedLinearReference(feed.data(),
                                                        static_cast<int32_t>(feed.size())),
                      test.enabled ? 1 : 0);
        }
        EXPECT_EQ(rig.canceller.ReferenceFill(), test.fill);
        EXPECT_EQ(rig.canceller.ReferenceSample(0), test.front);
        for (size_t index = 0; index < test.steps.size(); ++index) {
            const Step &step = test.steps[index];
            Samples block = step.recorded;
            const auto count = static_cast<int32_t>(block.size());
            const int fillBefore = rig.canceller.ReferenceFill();
            std::vector<int32_t> errors;
            // The twin must run first, because CancelEcho consumes the front of the FIFO.
            if (step.accepted && step.filtered)
                errors = rig.TwinErrors(block);
            ASSERT_EQ(rig.canceller.CancelEcho(block.data(), count), step.accepted);
            if (!step.accepted || !step.filtered) {
                EXPECT_EQ(block, step.recorded) << "block " << index;
                EXPECT_EQ(rig.canceller.ReferenceFill(),
                          step.accepted ? std::max(fillBefore - count, 0) : fillBefore);
                continue;
            }
            for (int32_t i = 0; i < count; ++i) {
                const int32_t error = errors[static_cast<size_t>(i)];
                const int divisor = i < count / 2 ? step.divisorA : step.divisorB;
                // Each half of the twin's error is divided by its divisor, with truncating integer
                // division, then shifted right.
                ASSERT_EQ(block[static_cast<size_t>(i)], (error / divisor) >> step.shift)
                    << "block " << index << " sample " << i;
            }
        }
    }
}

TEST(EchoCanceller, FeedsDecodeALawAndCancelsConsumeTheFront)
{
    Rig rig;
    std::vector<uint8_t> alaw(600);
    for (int i = 0; i < 600; ++i)
        alaw[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(rig.canceller.FeedEchoReference(alaw.data(), 600), 1);
    EXPECT_EQ(rig.canceller.ReferenceFill(), 512);
    for (int i : {0, 100, 511})
        EXPECT_EQ(rig.canceller.ReferenceSample(i),
                  voxtrel::AlawToLinear(alaw[static_cast<size_t>(i)]));
    // A null feed returns 1 but adds nothing.
    EXPECT_EQ(rig.canceller.FeedEchoReference(nullptr, 10), 1);
    EXPECT_EQ(rig.canceller.ReferenceFill(), 512);

    Samples recorded(100, 0);
    ASSERT_TRUE(rig.canceller.CancelEcho(recorded.data(), 100));
    EXPECT_EQ(rig.canceller.ReferenceFill(), 412);
    EXPECT_EQ(rig.canceller.ReferenceSample(0), voxtrel::AlawToLinear(alaw[100]));
    // A slot past the fill reads 0.
    EXPECT_EQ(rig.canceller.ReferenceSample(412), 0);
    EXPECT_FALSE(rig.canceller.CancelEcho(recorded.data(), 0));
    EXPECT_FALSE(rig.canceller.CancelEcho(nullptr, 10));

    // Switching off and on keeps the FIFO; a reset empties it.
    rig.canceller.SetEchoCancel(0);
    // Turning it off and on with any value keeps the FIFO as it was.
    rig.canceller.SetEchoCancel(7);
    EXPECT_EQ(rig.canceller.ReferenceFill(), 412);
    rig.canceller.Reset();
    EXPECT_EQ(rig.canceller.ReferenceFill(), 0);
    // Reset also clears the reference peak and the far-end-only count.
    EXPECT_EQ(rig.canceller.ReferencePeak(), 0);
    EXPECT_EQ(rig.canceller.FarEndOnlyCount(), 0);
}

// The filter learns an echo path of 20 ms at 6 dB loss from white noise, and its power is
// the exact sum of squares of its history.
TEST(NlmsEchoFilter, LearnsAKnownEchoPath)
{
    // The echo path is 0.4 of the played signal delayed 160 samples (20 ms at 8 kHz) plus 0.25
    // delayed 161.
    voxtrel::NlmsEchoFilter<512> filter;
    std::mt19937 random(12);
    std::normal_distribution<double> noise(0.0, 5000.0);
    std::vector<double> played(32000, 0.0);
    double echoPower = 0.0;
    double residuePower = 0.0;
    for (size_t i = 0; i < played.size(); ++i) {
        // Clamped to the int16 range before it is pushed.
        played[i] = std::clamp(noise(random), -32768.0, 32767.0);
        double echo = 0.0;
        if (i >= 161)
            echo = 0.4 * played[i - 160] + 0.25 * played[i - 161];
        filter.Push(static_cast<int16_t>(played[i]));
        const float error = filter.Adapt(static_cast<float>(echo));
        // Only the last 8000 samples, after the filter has had time to converge, count toward the
        // 40 dB echo reduction.
        if (i >= 24000) {
            echoPower += echo * echo;
            residuePower += double(error) * error;
        }
    }
    EXPECT_GT(10.0 * std::log10(echoPower / residuePower), 40.0);
    EXPECT_NEAR(filter.Weight(160), 0.4, 0.01);
    int64_t power = 0;
    // Power must equal the integer sum of the squared history exactly, not just approximately.
    for (int k = 0; k < 512; ++k)
        power += static_cast<int64_t>(filter.History(k)) * static_cast<int64_t>(filter.History(k));
    EXPECT_EQ(filter.Power(), power);
}

} // namespace
