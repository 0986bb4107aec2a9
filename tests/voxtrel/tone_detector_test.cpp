/*
 * Tests ToneDetector's call-progress results on generated line signals: busy and ringback
 * cadences, steady dial tone, long silence, end-of-call silence, programmed tone pairs, probe-echo
 * level steps and ten minutes of speech, mostly under six line conditions. Signals go through
 * FeedBlocks or StepFrequencies one full block at a time, and each block's result code and steady
 * state are checked. Some tests drive the shared LineToneDetector through the exported TV_ and VS_
 * settings, whose values outlast the test, so a changed silence length is put back afterwards. The
 * replaced global new and delete count every allocation, letting one test show that block
 * processing allocates nothing.
 */
#include <gtest/gtest.h>

#include "tests/voxtrel/tone_signals.h"
#include "voxtrel/api/line_detectors.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/dsp/tone_detector.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <string>
#include <vector>

// Counts the allocations of this test program, so a test can see that per-block work makes
// none.
namespace {
// Only totals taken before and after a loop are compared, so relaxed ordering is enough.
std::atomic<long> allocations{0};
} // namespace

// A zero-byte request asks malloc for one byte so each call returns a distinct pointer; failure
// throws bad_alloc, as the throwing form must.
void *operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// The library allocates with the nothrow form: it has to come from malloc as well, or the
// sanitizers' own nothrow new meets the free below.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    // Counted like the throwing form, but a failed malloc returns null instead of throwing.
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

// GCC takes the counting new above for a mismatch once both are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *memory) noexcept
{
    // Every new above takes its memory from malloc, so each delete form hands it back with free.
    std::free(memory);
}

// The size is ignored; free needs none.
void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

// Used when a constructor throws after the nothrow new; it frees the same way.
void operator delete(void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace {

using namespace voxtrel;
using namespace voxtrel::tone_signals;

// One line condition under which a tone test repeats its checks.
struct LineCondition
{
    // Tone level in dBm0, passed on to Cadence or SpandspTone.
    int levelDbm0;
    int snrDb; // 0: clean
};

// Three levels, each clean and at a 20 dB signal-to-noise ratio.
const LineCondition LineConditions[] = {
    {-10, 0}, {-20, 0}, {-30, 0}, {-10, 20}, {-20, 20}, {-30, 20},
};

// {-20, 20} reads "-20 dBm0, 20 dB SNR" and {-10, 0} reads "-10 dBm0, clean" in failure messages.
std::string Describe(const LineCondition &condition)
{
    return std::to_string(condition.levelDbm0) + " dBm0, "
        + (condition.snrDb == 0 ? std::string("clean") : std::to_string(condition.snrDb) + " dB SNR");
}

TEST(ToneCadenceTest, BusyToneIsReportedByTheFirstBlockOfTheFifthPause)
{
    // Samples in one 350 ms burst plus its 350 ms pause.
    constexpr int Cycle = (BusyOnMs + BusyOffMs) * SampleRate / 1000;
    constexpr int Burst = BusyOnMs * SampleRate / 1000;
    // The first block wholly in the fifth pause, and the one in which the fourth pause begins.
    const int fifthPause = BlockOfSample(4 * Cycle + Burst) + 1;
    // The earliest accepted block: the busy report may come as soon as the fourth pause starts,
    // and no later than the first block wholly inside the fifth.
    const int fourthPause = BlockOfSample(3 * Cycle + Burst);
    for (const LineCondition &condition : LineConditions) {
        ToneDetector detector;
        const auto outcomes = FeedBlocks(
            detector, LineFloats(Cadence(condition.levelDbm0, condition.snrDb, BusyOnMs,
                                         BusyOffMs, 6 * Cycle)));
        // Index of the first block reporting busy (result 4), or -1, which fails the lower bound.
        const int busy = FirstResult(outcomes, 4);
        EXPECT_LE(busy, fifthPause) << Describe(condition);
        EXPECT_GE(busy, fourthPause) << Describe(condition);
        // The busy tone's samples, for trimming it off a recording.
        EXPECT_GT(detector.TailSamples(), 0u) << Describe(condition);
        // The tail cannot exceed the six cycles that were fed.
        EXPECT_LE(detector.TailSamples(), static_cast<uint32_t>(6 * Cycle));
        detector.ClearTailSamples();
        EXPECT_EQ(detector.TailSamples(), 0u);
        // Nothing else is taken from a busy tone.
        EXPECT_EQ(CountResults(outcomes, 8), 0) << Describe(condition);
        EXPECT_EQ(CountResults(outcomes, 6), 0) << Describe(condition);
        EXPECT_EQ(CountResults(outcomes, 7), 0) << Describe(condition);
    }
}

TEST(ToneCadenceTest, RingbackIsASteadyToneFromTheSeventeenthStepOfEachBurst)
{
    constexpr int Cycle = (RingbackOnMs + RingbackOffMs) * SampleRate / 1000;
    constexpr int Burst = RingbackOnMs * SampleRate / 1000;
    // Four five-second cycles: twenty seconds of signal.
    constexpr int Cycles = 4;
    for (const LineCondition &condition : LineConditions) {
        ToneDetector detector;
        const auto outcomes = FeedBlocks(
            detector, LineFloats(Cadence(condition.levelDbm0, condition.snrDb, RingbackOnMs,
                                         RingbackOffMs, Cycles * Cycle)));
        // A ringback cadence never reports busy (result 4).
        EXPECT_EQ(FirstResult(outcomes, 4), -1) << Describe(condition);
        for (int cycle = 0; cycle < Cycles; ++cycle) {
            // The first step of a burst is the block in which it begins.
            const int first = BlockOfSample(cycle * Cycle);
            // The block holding the burst's last sample, left out by the loop below because it can
            // also hold pause.
            const int last = BlockOfSample(cycle * Cycle + Burst - 1);
            for (int block = first; block < last; ++block) {
                // Steps count from 1 at the burst's first block, so block first + 16 is step 17,
                // the first one expected to be steady.
                const bool expected = block - first + 1 >= 17;
                EXPECT_EQ(outcomes[static_cast<size_t>(block)].steady, expected)
                    << Describe(condition) << ", burst " << cycle << ", step "
                    << block - first + 1;
                // Result 5 follows the steady state block by block: 5 from step 17 on, 0 before.
                EXPECT_EQ(outcomes[static_cast<size_t>(block)].results.result,
                          expected ? 5 : 0)
                    << Describe(condition) << ", burst " << cycle << ", step "
                    << block - first + 1;
            }
            // The cadence clears in the pause.
            EXPECT_FALSE(outcomes[static_cast<size_t>(last + 5)].steady) << Describe(condition);
        }
    }
}

TEST(ToneCadenceTest, DialToneStaysSteady)
{
    for (const LineCondition &condition : LineConditions) {
        ToneDetector detector;
        // Ten seconds: the frequency ring of 190 steps wraps after about six.
        const auto outcomes = FeedBlocks(
            detector, LineFloats(Cadence(condition.levelDbm0, condition.snrDb, 20000, 0,
                                         10 * SampleRate)));
        // Blocks 0 to 15 are the tracker's first sixteen steps; from the seventeenth on the tone
        // must stay steady, through the ring's wrap as well.
        for (size_t block = 16; block < outcomes.size(); ++block)
            ASSERT_TRUE(outcomes[block].steady) << Describe(condition) << ", block " << block;
        EXPECT_FALSE(detector.HasNoSteadyTone()) << Describe(condition);
        // A continuous tone gives neither result 6 nor busy (4).
        EXPECT_EQ(CountResults(outcomes, 6), 0) << Describe(condition);
        EXPECT_EQ(CountResults(outcomes, 4), 0) << Describe(condition);
    }
}

TEST(ToneCadenceTest, LongSilenceAfterAReset)
{
    // 5.5 s is 171.9 blocks: the 172nd silent step is the first beyond 171 blocks.
    const auto silence = LineFloats(Silence(7 * SampleRate));
    // The shared detector: settings made through the TV_ exports land here and stay for later
    // tests.
    ToneDetector &detector = LineToneDetector();
    const struct
    {
        int milliseconds; // 0: the default
        // Silence limit the detector should hold, in blocks.
        int blocks;
        // One-based step on which result 7 is expected.
        int firstSilentTooLong;
    } cases[] = {{0, 171, 172}, {3000, 125, 126}, {7000, 187, 188}};
    for (const auto &entry : cases) {
        // The default case runs first, before any setting, so it sees the unchanged 5.5 s.
        if (entry.milliseconds != 0) {
            // The export returns the new limit in blocks: 3000 ms gives 125 and 7000 ms gives 187.
            EXPECT_EQ(TV_SetSileLength(entry.milliseconds), entry.blocks);
        }
        EXPECT_EQ(detector.silenceBlocks(), entry.blocks);
        // Resets the counters so each case counts silence from its first block.
        detector.ResetToneDetector();
        const auto outcomes = FeedBlocks(detector, silence);
        // Indices start at 0, so with the default the 172nd silent step is index 171.
        EXPECT_EQ(FirstResult(outcomes, 7), entry.firstSilentTooLong - 1) << entry.milliseconds;
    }
    // Restores the 5.5 s default so later users of the shared detector again see 171 blocks.
    TV_SetSileLength(5500);
}

TEST(ToneCadenceTest, EndOfCallSilenceComesOnceAtTheLimit)
{
    ToneDetector &detector = LineToneDetector();
    // Accepted with 1 and held as a limit of 125 blocks.
    EXPECT_EQ(TV_SetTalkSilenceTimes(4), 1);
    EXPECT_EQ(detector.talkSilenceLimit(), 125u);
    // Speech-like tone first, so that the silence counts from its end.
    auto signal = Cadence(-10, 0, 20000, 0, SampleRate);
    // Rounds up, so a block partly holding the tone's end is not counted; firstSilent is the first
    // block that begins after the tone.
    const int firstSilent = (static_cast<int>(signal.size()) + LineBlock - 1) / LineBlock;
    Append(signal, Silence(8 * SampleRate));
    const auto outcomes = FeedBlocks(detector, LineFloats(signal));
    std::vector<int> endOfCall;
    for (size_t block = 0; block < outcomes.size(); ++block) {
        if (outcomes[block].results.endOfCall)
            endOfCall.push_back(static_cast<int>(block));
    }
    // Exactly one end of call, on the 125th silent block, matching the limit; it does not repeat
    // through the rest of the eight seconds.
    EXPECT_EQ(endOfCall, std::vector<int>{firstSilent + 124});

    // Zero is accepted and sets the limit to 0.
    EXPECT_EQ(TV_SetTalkSilenceTimes(0), 1);
    EXPECT_EQ(detector.talkSilenceLimit(), 0u);
    // -1 and 65536 lie outside 0 to 65535 and are refused with 0, leaving the limit at 0; 65535
    // itself is accepted.
    EXPECT_EQ(TV_SetTalkSilenceTimes(-1), 0);
    EXPECT_EQ(TV_SetTalkSilenceTimes(65536), 0);
    EXPECT_EQ(detector.talkSilenceLimit(), 0u);
    EXPECT_EQ(TV_SetTalkSilenceTimes(65535), 1);
}

TEST(ToneCadenceTest, AKeyResetsTheTrackerOnlyWithTheAutomaticCheck)
{
    const auto tone = LineFloats(Cadence(-10, 0, 20000, 0, 20 * LineBlock));
    // Automatic check on first, then off, each time on a fresh detector.
    for (int automatic : {1, 0}) {
        ToneDetector detector;
        detector.SetAutomaticCheck(automatic);
        // Twenty blocks of 450 Hz make the tone steady before the key block arrives.
        FeedBlocks(detector, tone);
        ASSERT_TRUE(detector.IsSteadyTone());
        // The third argument true marks this block as the key; the samples are the same tone, so
        // only that flag differs.
        const ToneBlockResults results = detector.ProcessBlock(tone.data(), LineBlock, true,
                                                               true, true);
        // With the automatic check the key clears the tracker, giving no steady state and result
        // 0; without it the tone stays steady and reports 5.
        EXPECT_EQ(detector.IsSteadyTone(), automatic == 0) << automatic;
        EXPECT_EQ(results.result, automatic == 0 ? 5 : 0) << automatic;
    }
}

TEST(ToneCadenceTest, ABlockWithoutABandStepsTheTrackerTwice)
{
    // A loud 2000 Hz block: its own frequency, then no tone for the empty bands.
    const auto tone = LineFloats(SpandspTone(2000, 0, -10, 100, 0, LineBlock));
    ToneDetector detector;
    detector.ProcessBlock(tone.data(), LineBlock, false, true, true);
    // One block made two steps: one for the 2000 Hz frequency and one for no tone in the bands.
    EXPECT_EQ(detector.stepCount(), 2);
    // The second step was no tone, recorded as frequency 0.
    EXPECT_EQ(detector.lastStepFrequency(), 0);
    // A 450 Hz block names its band: one step.
    const auto band = LineFloats(SpandspTone(450, 0, -10, 100, 0, LineBlock));
    detector.ProcessBlock(band.data(), LineBlock, false, true, true);
    EXPECT_EQ(detector.stepCount(), 3);
    EXPECT_EQ(detector.lastStepFrequency(), 437);
}

TEST(ToneCadenceTest, AnotherToneForSixStepsIsAnswered)
{
    // A steady 450 Hz tone is the reference; 1000 Hz blocks are another tone.
    auto signal = Cadence(-10, 0, 20000, 0, 30 * LineBlock);
    Append(signal, SpandspTone(1000, 0, -10, 20000, 0, 10 * LineBlock));
    ToneDetector detector;
    const auto outcomes = FeedBlocks(detector, LineFloats(signal));
    // The reference tone fills blocks 0 to 29; the 1000 Hz tone starts at block 30, and the answer
    // (result 8) comes on its sixth block, index 35.
    EXPECT_EQ(FirstResult(outcomes, 8), 30 + 5);
    // Reported once, not again on the later blocks of the other tone.
    EXPECT_EQ(CountResults(outcomes, 8), 1);
}

TEST(ToneCadenceTest, WhiteNoiseIsNoTone)
{
    // Noise as loud as a -10 dBm0 tone: no frequency, only silent steps.
    auto noise = Silence(8 * SampleRate);
    // Noise at -10 dBm0 from seed 17 over otherwise silent samples.
    AddNoise(noise, -10.0, 17);
    ToneDetector detector;
    const auto outcomes = FeedBlocks(detector, LineFloats(noise));
    EXPECT_EQ(FirstResult(outcomes, 8), -1);
    EXPECT_TRUE(std::none_of(outcomes.begin(), outcomes.end(),
                             [](const BlockOutcome &outcome) { return outcome.steady; }));
    // Noise counts as silence: result 7 comes at index 171, the 172nd step, as with the default
    // limit in LongSilenceAfterAReset.
    EXPECT_EQ(FirstResult(outcomes, 7), 171);
}

TEST(ToneSettingsTest, ExportsTakeTheirBounds)
{
    ToneDetector &detector = LineToneDetector();
    const struct
    {
        int low;
        int high;
        int accepted;
    } bands[] = {{500, 400, 0}, {0, 100, 0}, {100, 3401, 0}, {300, 3400, 1}, {400, 500, 1}};
    for (const auto &band : bands)
        EXPECT_EQ(TV_SetAutoCheckFreq(band.low, band.high), band.accepted) << band.low;
    // Refused bands change nothing, so the last accepted band, 400 to 500, is kept.
    EXPECT_EQ(detector.bandLow(), 400);
    EXPECT_EQ(detector.bandHigh(), 500);

    // Slots 6 and -1 and a 49 Hz frequency are each refused with 0 and store no pair.
    EXPECT_EQ(VS_SetSigFreq(440, 350, 6), 0);
    EXPECT_EQ(VS_SetSigFreq(440, 350, -1), 0);
    EXPECT_EQ(VS_SetSigFreq(440, 49, 3), 0);
    EXPECT_EQ(detector.toneTable().pairCount, 0);
    // Slot 2 takes the pair, and the table then reports two singles.
    EXPECT_EQ(VS_SetSigFreq(440, 350, 2), 1);
    const ToneTable table = detector.toneTable();
    ASSERT_EQ(table.pairCount, 1);
    EXPECT_EQ(table.pairs[0][0], 440);
    EXPECT_EQ(table.pairs[0][1], 350);
    EXPECT_EQ(table.singleCount, 2);
    // Overwriting a single entry with a pair leaves one single.
    EXPECT_EQ(VS_SetSigFreq(480, 620, 0), 1);
    EXPECT_EQ(detector.toneTable().pairCount, 2);
    EXPECT_EQ(detector.toneTable().singleCount, 1);
    EXPECT_EQ(detector.toneTable().singles[0], 437);

    // Returns the setting given, 0 and then 1, and the detector follows it.
    EXPECT_EQ(VS_SetAutoCheckFreq(0), 0);
    EXPECT_FALSE(detector.automaticCheck());
    EXPECT_EQ(VS_SetAutoCheckFreq(1), 1);
    EXPECT_TRUE(detector.automaticCheck());

    // The busy count is kept as given and repaired by the busy test.
    EXPECT_EQ(TV_SetBusyNum(300), 300);
    EXPECT_EQ(detector.busyCount(), 300);
    // IsBusy repairs an out-of-range count: 300 becomes 4.
    detector.IsBusy();
    EXPECT_EQ(detector.busyCount(), 4);

    // The dial-tone query makes its readiness test first.
    FeedBlocks(detector, LineFloats(Cadence(-20, 0, 20000, 0, SampleRate)));
    ASSERT_TRUE(detector.IsSteadyTone());
    // With the software switch off, the dial query answers 0 even while the tone is steady.
    TV_EnableSoftWare(0);
    EXPECT_EQ(TV_CheckDialSignal(), 0);
    TV_EnableSoftWare(1);
    EXPECT_EQ(TV_CheckDialSignal(), 1);
    detector.ResetToneDetector();
    // After a reset there is no steady tone, so even the enabled query answers 0.
    EXPECT_EQ(TV_CheckDialSignal(), 0);
    // Leaves the switch off on the shared detector.
    TV_EnableSoftWare(0);
}

TEST(ToneSettingsTest, BlockSizeSetsTheSilenceBlocks)
{
    ToneDetector detector;
    // At 128 samples a block the default 5.5 s becomes 343 blocks.
    detector.SetBlockSize(128);
    EXPECT_EQ(detector.silenceBlocks(), 343);
    // 4000 ms is also counted in blocks of the new size: 250.
    EXPECT_EQ(detector.SetSilenceLength(4000), 250);
    detector.SetTalkSilence(4);
    // The talk-silence count of 4 follows the block size too: 250 blocks, twice the 125 seen in
    // EndOfCallSilenceComesOnceAtTheLimit.
    EXPECT_EQ(detector.talkSilenceLimit(), 250u);
    // Sizes that would divide by zero or hold no transform are refused.
    for (int size : {0, -256, 8, 8001}) {
        detector.SetBlockSize(size);
        // Each refused size leaves 128 in place.
        EXPECT_EQ(detector.blockSize(), 128) << size;
    }
    // Blocks of the new size are taken, with the same tone behaviour.
    const auto tone = LineFloats(Cadence(-10, 0, 20000, 0, 40 * 128));
    // Only whole 128-sample blocks are fed.
    for (size_t start = 0; start + 128 <= tone.size(); start += 128)
        detector.ProcessBlock(tone.data() + start, 128, false, true, true);
    EXPECT_TRUE(detector.IsSteadyTone());
    // The same band frequency, 437, as with line blocks.
    EXPECT_EQ(detector.lastStepFrequency(), 437);
}

TEST(ToneSettingsTest, BadBlocksAreRefusedAndChangeNothing)
{
    ToneDetector detector;
    const auto tone = LineFloats(Cadence(-10, 0, 20000, 0, 20 * LineBlock));
    FeedBlocks(detector, tone);
    // Counters taken before the bad blocks, to show that those blocks leave them unchanged.
    const int steps = detector.stepCount();
    const int run = detector.runLength();
    const uint32_t silence = detector.talkSilenceCount();
    const auto empty = LineFloats(Silence(LineBlock));

    // A null block returns result 0 and no end of call.
    const ToneBlockResults none = detector.ProcessBlock(nullptr, LineBlock, false, true, true);
    EXPECT_EQ(none.result, 0);
    EXPECT_FALSE(none.endOfCall);
    // A block one sample short is refused whether or not the key flag is set.
    EXPECT_EQ(detector.ProcessBlock(empty.data(), LineBlock - 1, false, true, true).result, 0);
    EXPECT_EQ(detector.ProcessBlock(empty.data(), LineBlock - 1, true, true, true).result, 0);
    EXPECT_EQ(detector.stepCount(), steps);
    EXPECT_EQ(detector.runLength(), run);
    EXPECT_EQ(detector.talkSilenceCount(), silence);
    // The tone is still steady after the refused blocks.
    EXPECT_TRUE(detector.IsSteadyTone());

    // Probe check on, so the zeros below come from the bad input and not from a disabled check.
    detector.SetProbeCheck(true);
    EXPECT_EQ(detector.ProcessProbeWindow(nullptr, 256), 0);
    // 127 samples are refused; ProbeResults passes 256.
    EXPECT_EQ(detector.ProcessProbeWindow(empty.data(), 127), 0);
    EXPECT_EQ(detector.AnalyseLoudBlock(nullptr, LineBlock), 0);
    EXPECT_EQ(detector.stepCount(), steps);
}

TEST(ToneSettingsTest, BlocksAllocateNothing)
{
    // Busy tone in noise, a programmed pair and probe windows: every path of a block.
    auto signal = Cadence(-20, 20, BusyOnMs, BusyOffMs, 4 * SampleRate);
    // A 350 Hz plus 440 Hz pair after four seconds of busy cadence in noise.
    Append(signal, SpandspTone(350, 440, -20, 20000, 0, SampleRate));
    const auto floats = LineFloats(signal);
    for (int automatic : {1, 0}) {
        ToneDetector detector;
        detector.SetAutomaticCheck(automatic);
        // A programmed pair is heard only with the automatic check off, so the two loops take
        // different paths.
        detector.SetTonePair(350, 440, 2);
        detector.SetProbeCheck(true);
        // Counted after construction and setup, so only per-block work is measured.
        const long before = allocations.load();
        for (size_t start = 0; start + LineBlock <= floats.size(); start += LineBlock) {
            detector.ProcessBlock(floats.data() + start, LineBlock, false, true, true);
            // Each block also serves as a probe window, so the probe path runs too.
            detector.ProcessProbeWindow(floats.data() + start, LineBlock);
        }
        EXPECT_EQ(allocations.load(), before) << automatic;
    }
}

// Programmed pairs, heard with the automatic check off.
std::vector<int32_t> StepFrequencies(ToneDetector &detector, const std::vector<int16_t> &signal)
{
    const auto floats = LineFloats(signal);
    std::vector<int32_t> frequencies;
    for (size_t start = 0; start + LineBlock <= floats.size(); start += LineBlock) {
        detector.ProcessBlock(floats.data() + start, LineBlock, false, true, true);
        // Records the frequency of the block's last step; PairHeard marks a block in which the
        // pair was recognized.
        frequencies.push_back(detector.lastStepFrequency());
    }
    return frequencies;
}

TEST(TonePairTest, AProgrammedPairIsHeardAndALoneToneIsNot)
{
    for (const LineCondition &condition : LineConditions) {
        ToneDetector detector;
        detector.SetAutomaticCheck(0);
        ASSERT_EQ(detector.SetTonePair(350, 440, 2), 1);
        auto pair = SpandspTone(350, 440, condition.levelDbm0, 20000, 0, 2 * SampleRate);
        auto lone = SpandspTone(440, 0, condition.levelDbm0, 20000, 0, 2 * SampleRate);
        if (condition.snrDb != 0) {
            // The pair's noise is 3 dB louder than the lone tone's, and each uses its own seed.
            AddNoise(pair, condition.levelDbm0 + 3 - condition.snrDb, 3);
            AddNoise(lone, condition.levelDbm0 - condition.snrDb, 4);
        }
        const auto heard = StepFrequencies(detector, pair);
        // Every block, the first included, must report the pair.
        EXPECT_EQ(std::count(heard.begin(), heard.end(), ToneDetector::PairHeard),
                  static_cast<long>(heard.size()))
            << Describe(condition);
        EXPECT_TRUE(detector.IsSteadyTone()) << Describe(condition);
        // Cleared between the pair and the lone tone, so the lone run starts with an empty
        // tracker.
        detector.ResetToneDetector();
        const auto alone = StepFrequencies(detector, lone);
        // 440 Hz alone is one half of the pair and must never be taken for it.
        EXPECT_EQ(std::count(alone.begin(), alone.end(), ToneDetector::PairHeard), 0)
            << Describe(condition);
    }
}

TEST(TonePairTest, PairsAreNotHeardWithTheAutomaticCheck)
{
    ToneDetector detector;
    ASSERT_EQ(detector.SetTonePair(350, 440, 2), 1);
    const auto heard = StepFrequencies(detector, SpandspTone(350, 440, -10, 20000, 0,
                                                             SampleRate));
    // Same pair, but with the automatic check left at its default: never heard.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), ToneDetector::PairHeard), 0);
}

// Ten minutes of speech in Mandarin and English voices.
const std::vector<int16_t> &TenMinutesOfSpeech()
{
    // Built once and kept for every later use in the program: 600 seconds from five voices.
    static const std::vector<int16_t> speech = SpeechOfLength(
        {EnglishVoice("en"), MandarinVoice("cmn"), EnglishVoice("en-us+f3"),
         MandarinVoice("cmn+f2"), EnglishVoice("en+m3")},
        600);
    return speech;
}

TEST(ToneTalkOffTest, SpeechIsNoBusyNoSteadyToneAndNoPair)
{
    const auto &speech = TenMinutesOfSpeech();
    // Less than ten minutes means synthesis failed, which the message puts down to missing
    // espeak-ng and sox.
    ASSERT_GE(speech.size(), static_cast<size_t>(600 * SampleRate)) << "espeak-ng and sox needed";
    // As spoken (near full scale) and 20 dB softer.
    for (double gain : {1.0, 0.1}) {
        std::vector<int16_t> scaled(speech.size());
        std::transform(speech.begin(), speech.end(), scaled.begin(), [gain](int16_t sample) {
            // Multiplying by 0.1 lowers the level by 20 dB; the cast truncates toward zero.
            return static_cast<int16_t>(sample * gain);
        });
        ToneDetector detector;
        const auto outcomes = FeedBlocks(detector, LineFloats(scaled));
        // Neither busy (4) nor steady tone (5) may appear in speech.
        EXPECT_EQ(CountResults(outcomes, 4), 0) << gain;
        EXPECT_EQ(CountResults(outcomes, 5), 0) << gain;
        EXPECT_EQ(std::count_if(outcomes.begin(), outcomes.end(),
                                [](const BlockOutcome &outcome) { return outcome.steady; }),
                  0)
            << gain;
        // Speech is another sound than the tracked tone: an answer sign.
        EXPECT_GE(CountResults(outcomes, 8), 1) << gain;

        // A second detector listens for the programmed pair with the automatic check off.
        ToneDetector pairs;
        pairs.SetAutomaticCheck(0);
        pairs.SetTonePair(350, 440, 2);
        const auto heard = StepFrequencies(pairs, scaled);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), ToneDetector::PairHeard), 0) << gain;
    }
}

// The probe echo: 300 Hz windows of 128 new samples each.
std::vector<float> ProbeWindows(const std::vector<double> &amplitudes)
{
    std::vector<float> samples;
    for (size_t window = 0; window < amplitudes.size(); ++window) {
        for (int i = 0; i < ToneDetector::ProbeWindow; ++i) {
            // Time runs on from window to window, so the sine keeps its phase across window
            // boundaries and only the amplitude steps.
            const double t = static_cast<double>(window * ToneDetector::ProbeWindow + i)
                / SampleRate;
            samples.push_back(static_cast<float>(
                amplitudes[window] * std::sin(2 * std::numbers::pi * 300.0 * t)));
        }
    }
    // The last window still needs its second half.
    samples.resize(samples.size() + ToneDetector::ProbeWindow, 0.0f);
    return samples;
}

int ProbeResults(ToneDetector &detector, const std::vector<float> &samples)
{
    int steps = 0;
    // Windows advance by ProbeWindow but each call takes 256 samples, so each call sees the
    // previous window together with the new one; result 11 marks a reported level step.
    for (size_t start = 0; start + 256 <= samples.size(); start += ToneDetector::ProbeWindow)
        steps += detector.ProcessProbeWindow(samples.data() + start, 256) == 11 ? 1 : 0;
    return steps;
}

TEST(ToneProbeTest, ALevelStepWithADipIsReportedOnce)
{
    // Twice the power is sqrt(2) times the amplitude.
    const double low = 0.05;
    const double high = low * std::sqrt(2.0);
    const struct
    {
        const char *name;
        std::vector<double> around; // after 30 windows at the old level
        int steps;
    } cases[] = {
        {"rise with a dip", {high, high, low}, 1},
        {"rise without a dip", {high, high, high}, 0},
        {"fall with a bump", {low / 2, low / 2, low}, 1},
        {"steady", {low, low, low}, 0},
    };
    for (const auto &entry : cases) {
        // Thirty windows at the old level, the case's three, then thirty at the first of those
        // three: "rise with a dip" is 30 low, high, high, low, then 30 high.
        std::vector<double> amplitudes(30, low);
        amplitudes.insert(amplitudes.end(), entry.around.begin(), entry.around.end());
        amplitudes.insert(amplitudes.end(), 30, entry.around.front());
        ToneDetector detector;
        // Nothing without the probe check.
        EXPECT_EQ(ProbeResults(detector, ProbeWindows(amplitudes)), 0) << entry.name;
        detector.SetProbeCheck(true);
        // A level step followed by one window back at the other level is reported once; a plain
        // step or a steady level is not.
        EXPECT_EQ(ProbeResults(detector, ProbeWindows(amplitudes)), entry.steps) << entry.name;
    }
}

} // namespace
