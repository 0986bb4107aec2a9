// The record gain control on a line control of its own: the level it reaches from windows
// of samples fed as the framed boxes' echo path feeds them, and the bits of byte B it leaves.

#include <gtest/gtest.h>

#include <vector>

#include "voxtrel/api/line_control.h"
#include "voxtrel/audio/record_agc.h"

namespace {

using voxtrel::LineControl;
using voxtrel::audio::RecordAgc;
using Samples = std::vector<int16_t>;

constexpr int kBlock = 60;
constexpr int kWindow = RecordAgc::kWindowSamples;
constexpr int kSettle = RecordAgc::kSettleSamples;
constexpr int16_t kModerate = 5000;
constexpr uint8_t kGainBits = 0x01 | 0x02 | 0x04 | 0x60 | 0x80;

// Blocks are examined whole: the first one that starts at or after the settling second.
constexpr int kExamined = (kSettle + kBlock - 1) / kBlock * kBlock;

// One window of a signal alternating around zero at `amplitude`, with `count` samples of
// `value` from `at` on.
Samples Window(int16_t amplitude, int count = 0, int16_t value = 0, int at = kExamined)
{
    Samples samples(kWindow);
    for (int i = 0; i < kWindow; ++i)
        samples[i] = static_cast<int16_t>(i % 2 == 0 ? amplitude : -amplitude);
    for (int i = at; i < at + count; ++i)
        samples[i] = value;
    return samples;
}

class RecordGain : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_agc.SetLineControl(&m_control);
        m_control.SetBitsA(LineControl::kSeized, true);
        m_agc.SetEnabled(true);
        m_agc.Reset(true);
    }
    // Block by block; with `peaksToo` each block is also measured as received first, as the
    // framed boxes' echo path does.
    int Feed(const Samples &samples, bool peaksToo = false)
    {
        int applied = 0;
        for (size_t at = 0; at < samples.size(); at += kBlock) {
            if (peaksToo)
                m_agc.Process(samples.data() + at, kBlock, true);
            applied = std::max(applied, m_agc.Process(samples.data() + at, kBlock, false));
        }
        return applied;
    }
    void Windows(int count, int16_t amplitude = kModerate)
    {
        for (int i = 0; i < count; ++i)
            Feed(Window(amplitude));
    }
    void RaiseTo(int level)
    {
        Windows(2 * level);
        ASSERT_EQ(m_agc.Level(), level);
    }
    uint8_t GainBits() const { return m_control.ControlB() & kGainBits; }

    LineControl m_control;
    RecordAgc m_agc;
};

TEST_F(RecordGain, ALineNotSeizedClearsTheStepsWhateverTheLevel)
{
    RaiseTo(1);
    EXPECT_EQ(GainBits(), 0x01 | 0x04 | 0x60);
    m_control.SetBitsA(LineControl::kSeized, false);
    EXPECT_EQ(m_agc.Apply(), 0);
    EXPECT_EQ(m_control.ControlB() & 0x07, 0);
    EXPECT_EQ(m_agc.Level(), 1) << "the level waits for the next seizure";

    m_control.SetBitsA(LineControl::kSeized, true);
    EXPECT_EQ(m_agc.Apply(), 2);
    m_agc.SetEnabled(false);
    EXPECT_EQ(m_agc.Apply(), 0) << "disabled";
    EXPECT_EQ(m_control.ControlB() & 0x07, 0x04) << "0x04 follows the seized line";
    EXPECT_EQ(Feed(Window(kModerate, 2000, 30000)), 0);
    EXPECT_EQ(m_agc.Level(), 1) << "a disabled control measures nothing";
}

// A moderate signal raises the level at the end of every second window, up to 2.
TEST_F(RecordGain, AModerateSignalRaisesTheLevelEverySixSecondsUpToTwo)
{
    EXPECT_EQ(GainBits(), 0x04 | 0x80) << "a full reset applies level 0";
    Samples sixSeconds = Window(kModerate);
    sixSeconds.insert(sixSeconds.end(), sixSeconds.begin(), sixSeconds.end());
    sixSeconds.resize(sixSeconds.size() - kBlock);
    EXPECT_EQ(Feed(sixSeconds), 0);
    EXPECT_EQ(m_agc.Level(), 0) << "one block short of six seconds";
    EXPECT_EQ(Feed(Samples(kBlock, kModerate)), 2);
    EXPECT_EQ(m_agc.Level(), 1);
    Windows(1);
    EXPECT_EQ(m_agc.Level(), 1);
    Windows(1);
    EXPECT_EQ(m_agc.Level(), 2);
    EXPECT_EQ(GainBits(), 0x02 | 0x04 | 0x60);
    Windows(6);
    EXPECT_EQ(m_agc.Level(), 2);

    // Peaks of 1024 and below, or 15000 and above, raise nothing.
    for (int16_t amplitude : {int16_t{1024}, int16_t{15000}}) {
        m_agc.Reset(true);
        Windows(4, amplitude);
        EXPECT_EQ(m_agc.Level(), 0) << amplitude;
    }
}

// Near-full-scale and loud samples in the examined part of a window lower the level.
TEST_F(RecordGain, LoudWindowsLowerTheLevel)
{
    struct Case {
        int level;
        int count;
        int16_t value;
        int expected;
    };
    const Case cases[] = {
        {2, 401, 30000, 0}, {1, 401, -30000, 0}, {2, 400, 30000, 1},
        {2, 201, 28000, 1}, {1, 201, 29999, 0},  {2, 200, 29999, 2},
    };
    for (const Case &test : cases) {
        m_agc.Reset(true);
        RaiseTo(test.level);
        Feed(Window(kModerate, test.count, test.value));
        EXPECT_EQ(m_agc.Level(), test.expected) << test.level << " " << test.count << " at "
                                                 << test.value;
    }
}

TEST_F(RecordGain, TheMeasuredBlockAsReceivedCountsItsTopsToo)
{
    RaiseTo(2);
    EXPECT_EQ(Feed(Window(kModerate, 201, 30000), true), 1);
    EXPECT_EQ(m_agc.Level(), 0) << "201 tops seen twice";
    EXPECT_EQ(GainBits(), 0x04 | 0x80);
}

TEST_F(RecordGain, TheFirstSecondOfEveryWindowIsNotExamined)
{
    RaiseTo(2);
    Feed(Window(kModerate, kExamined, 30000, 0));
    Feed(Window(kModerate, kExamined, 30000, 0), true);
    EXPECT_EQ(m_agc.Level(), 2);
    Feed(Window(kModerate, 401, 30000));
    EXPECT_EQ(m_agc.Level(), 0);
}

TEST_F(RecordGain, AfterALoweringOnlyAFullResetLetsTheLevelRise)
{
    RaiseTo(1);
    Feed(Window(kModerate, 201, 28000));
    ASSERT_EQ(m_agc.Level(), 0);
    Windows(8);
    EXPECT_EQ(m_agc.Level(), 0);
    m_agc.Reset(false);
    Windows(4);
    EXPECT_EQ(m_agc.Level(), 0) << "a partial reset keeps raising barred";
    m_agc.Reset(true);
    Windows(2);
    EXPECT_EQ(m_agc.Level(), 1);
}

} // namespace
