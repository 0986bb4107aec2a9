/*
 * Tests the DTMF detector on keys from spandsp, from a plain dual-tone generator and from the
 * project's own generator. The signals come in clean, noisy, twisted, with harmonics,
 * back-to-back, very short, and as speech that must give no key. Most tests feed A-law-shaped
 * floats through DetectAll and compare the key string; others feed line-sized steps to check when
 * a key is reported. Settings tests cover the defaults, how non-positive values are ignored, and
 * the exported TV_ functions that act on the shared LineDtmfDetector. The generator tests write
 * A-law bytes and decode them with both spandsp's receiver and this detector.
 */
#include "tests/voxtrel/line_signals.h"
#include "voxtrel/api/line_detectors.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/dsp/dtmf.h"
#include "voxtrel/dsp/dtmf_generator.h"

#include <gtest/gtest.h>

#include <spandsp.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace voxtrel;
using namespace voxtrel::line_signals;

namespace {

// The settings every device open gives the detector.
struct OpenedDetector : DtmfDetector
{
    // The thresholds 0.75 and 6 match what the comment above says every device open sets.
    OpenedDetector() { SetDtmfThresholds(0.75f, 6); }
};

// By default, 800 samples (100 ms) of silence go before the signal and 2000 after it, so the last
// key has silence behind it to end it.
std::vector<int16_t> Padded(const std::vector<int16_t> &signal, int before = 800,
                            int after = 2000)
{
    std::vector<int16_t> padded = Silence(before);
    Append(padded, signal);
    Append(padded, Silence(after));
    return padded;
}

// All 16 keys, in the order the generator tests index them.
const std::string AllKeys = "0123456789*#ABCD";

} // namespace

TEST(DtmfDetectorTest, HearsEveryKeyAtEachLevelWithNoWrongKey)
{
    // Three levels times two minimum powers, with a fresh detector for each pair.
    for (int level : {-10, -20, -30}) {
        for (int minimumPower : {5, 6}) {
            DtmfDetector detector;
            detector.SetDtmfThresholds(0.75f, minimumPower);
            const auto signal = Padded(SpandspDtmf(AllKeys, level, 0, 100, 100));
            EXPECT_EQ(DetectAll(detector, LineFloats(signal)), AllKeys)
                << level << " dBm0, minimum power " << minimumPower;
        }
    }
}

TEST(DtmfDetectorTest, HearsKeysInModerateNoise)
{
    // 20 dB below the key's total power (two tones at -20 dBm0 each: -17 dBm0).
    OpenedDetector detector;
    auto signal = Padded(SpandspDtmf(AllKeys, -20, 0, 100, 100));
    // The fixed seed 1234 makes the noise the same on every run.
    AddNoise(signal, -37.0, 1234);
    EXPECT_EQ(DetectAll(detector, LineFloats(signal)), AllKeys);
}

TEST(DtmfDetectorTest, FeedingInAnyChunkSizeGivesTheSameKeys)
{
    const auto floats = LineFloats(Padded(SpandspDtmf("159D", -15, 0, 80, 80)));
    // The chunk sizes include 1, sizes smaller and larger than a block, and 1000, so any state
    // that depends on where calls split the input would change the result.
    for (int chunk : {1, 37, 100, 256, 300, 1000}) {
        OpenedDetector detector;
        std::string keys;
        for (size_t start = 0; start < floats.size(); start += static_cast<size_t>(chunk)) {
            const int count = static_cast<int>(
                std::min<size_t>(static_cast<size_t>(chunk), floats.size() - start));
            const int found = detector.DetectDtmf(floats.data() + start, count);
            // DtmfDigits holds only the keys found by the last call, so the test appends exactly
            // `found` characters after each call.
            keys.append(detector.DtmfDigits(), static_cast<size_t>(found));
        }
        EXPECT_EQ(keys, "159D") << "chunk " << chunk;
    }
}

TEST(DtmfDetectorTest, CleanFiveIsReportedInTheStepOfItsThirdMissingBlock)
{
    const auto floats = LineFloats(Padded(SpandspDtmf("5", -10, 0, 100, 0), 0, 2048));

    // Decide every block position on its own to find the third block without the key.
    DtmfDetector oracle;
    float coefficients[DtmfFrequencyCount];
    for (int i = 0; i < DtmfFrequencyCount; ++i)
        coefficients[i] = static_cast<float>(2.0 * std::cos(2.0 * std::numbers::pi
                                                             * DtmfFrequencies[i] / SampleRate));
    size_t lastKeyBlock = 0;
    // Checks every 256-sample block at steps of 64 and keeps the last position decided as 5.
    for (size_t position = 0; position + 256 <= floats.size(); position += 64) {
        float powers[DtmfFrequencyCount];
        ASSERT_TRUE(GoertzelBank(floats.data() + position, powers, DtmfFrequencies,
                                 coefficients, 256, DtmfFrequencyCount, SampleRate));
        if (oracle.DecideBlock(powers) == 5)
            lastKeyBlock = position;
    }
    // The end sample of the third block after the last key block. If that block were at 512, this
    // would be 512 + 192 + 256 = 960.
    const size_t thirdMissingEnd = lastKeyBlock + 3 * 64 + 256;
    // Rounds up to find the step whose feed first reaches that end sample, minus one to turn it
    // into a zero-based step index.
    const size_t expectedStep = (thirdMissingEnd + LineBlock - 1) / LineBlock - 1;

    DtmfDetector detector;
    for (size_t step = 0; step * LineBlock < floats.size(); ++step) {
        const size_t start = step * LineBlock;
        const int found = detector.DetectDtmf(
            floats.data() + start,
            static_cast<int>(std::min<size_t>(LineBlock, floats.size() - start)));
        if (step == expectedStep) {
            EXPECT_EQ(found, 1);
            EXPECT_STREQ(detector.DtmfDigits(), "5");
        } else {
            EXPECT_EQ(found, 0) << "step " << step;
            EXPECT_STREQ(detector.DtmfDigits(), "");
        }
    }
}

TEST(DtmfDetectorTest, CountsBlockPositionsOfAKey)
{
    // Blocks of 256 samples that do not overlap: each block is all key ('K') or all
    // silence ('-'), so the block decisions are exactly the pattern.
    struct Case
    {
        const char *pattern;
        int minimumBlocks;
        const char *expected;
    };
    const Case cases[] = {
        {"KKKKKKK", 5, ""},          // 7 positions: not enough with the defaults
        {"KKKKKKKK", 5, "5"},        // 8 positions: 3 to take the key, 5 more
        {"KKKK", 2, ""},
        {"KKKKK", 2, "5"},           // after TV_SetDTMFParam(6, 0, 0, 2)
        {"KKKKK--KKKKK", 5, "5"},    // two missing blocks inside a key are tolerated
        {"KKKKKKKK---KKKKKKKK", 5, "55"},
        {"K-K-K-K-K-K-K-K-K-", 1, ""},
    };
    // 770 Hz and 1336 Hz make '5'; both tones have amplitude 8000 and each block is 256 samples.
    const auto key = DualTone(770, 1336, 8000, 8000, 256);
    for (const Case &testCase : cases) {
        std::vector<int16_t> signal;
        for (const char *block = testCase.pattern; *block; ++block)
            Append(signal, *block == 'K' ? key : Silence(256));
        // Four silent blocks at the end close the last key.
        Append(signal, Silence(256 * 4));
        OpenedDetector detector;
        // Block length and step are both 256, so the blocks do not overlap and each pattern letter
        // is one decision.
        detector.SetDtmfTiming(testCase.minimumBlocks, 256, 256);
        EXPECT_EQ(DetectAll(detector, LineFloats(signal)), testCase.expected)
            << testCase.pattern;
    }
}

TEST(DtmfDetectorTest, TwistLimits)
{
    struct Case
    {
        double rowToColumnPower;
        bool heard;
    };
    const Case cases[] = {{8.0, false}, {6.0, true}, {1.0, true}, {1 / 4.0, true},
                          {1 / 5.0, false}};
    for (const Case &testCase : cases) {
        // The fourth roots make row/column amplitude = √ratio, so the power ratio is exactly
        // `ratio`. For ratio 4, row ≈ 8485 and column ≈ 4243.
        const double row = 6000.0 * std::sqrt(std::sqrt(testCase.rowToColumnPower));
        const double column = 6000.0 / std::sqrt(std::sqrt(testCase.rowToColumnPower));
        OpenedDetector detector;
        // 852 Hz and 1477 Hz make '9'. The cases expect row/column power ratios from 1/4 to 6 to
        // be heard, and 8 or 1/5 not.
        const auto signal = Padded(DualTone(852, 1477, row, column, 1200));
        EXPECT_EQ(DetectAll(detector, LineFloats(signal)), testCase.heard ? "9" : "")
            << "row to column power " << testCase.rowToColumnPower;
    }
}

TEST(DtmfDetectorTest, StrongSecondHarmonicIsNotAKey)
{
    // Power of the second harmonic relative to its fundamental, on the row or the column.
    struct Case
    {
        bool onRow;
        double harmonicPower;
        bool heard;
    };
    const Case cases[] = {{true, 0.3, true}, {true, 0.7, false}, {false, 0.3, true},
                          {false, 0.7, false}};
    for (const Case &testCase : cases) {
        const double low = 697;
        const double high = 1209;
        auto signal = DualTone(low, high, 6000, 6000, 1200);
        // An amplitude of 6000·√p gives power p relative to a fundamental of 6000. For p = 0.7
        // that is about 5020, so the summed peak of about 17020 still fits in int16.
        const double harmonic = 6000 * std::sqrt(testCase.harmonicPower);
        // The overtone is at twice the row frequency (1394 Hz) or twice the column frequency (2418
        // Hz) of '1'. The other tone's amplitude is 0.
        const auto overtone = testCase.onRow ? DualTone(2 * low, 0, harmonic, 0, 1200)
                                             : DualTone(0, 2 * high, 0, harmonic, 1200);
        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] = static_cast<int16_t>(signal[i] + overtone[i]);
        OpenedDetector detector;
        EXPECT_EQ(DetectAll(detector, LineFloats(Padded(signal))), testCase.heard ? "1" : "")
            << (testCase.onRow ? "row" : "column") << " harmonic " << testCase.harmonicPower;
    }
}

TEST(DtmfDetectorTest, BackToBackKeysAreBothReported)
{
    // Each key lasts 120 ms (960 samples) with no pause, so '2' starts at 800 + 960 = 1760.
    const auto floats = LineFloats(Padded(SpandspDtmf("12", -10, 0, 120, 0), 800, 0));
    const size_t secondStart = 800 + 960;
    OpenedDetector detector;
    std::string keys;
    for (size_t start = 0; start < floats.size(); start += LineBlock) {
        const int found = detector.DetectDtmf(
            floats.data() + start,
            static_cast<int>(std::min<size_t>(LineBlock, floats.size() - start)));
        keys.append(detector.DtmfDigits(), static_cast<size_t>(found));
        if (found > 0) {
            // '1' ends as soon as '2' has been decided in three blocks.
            EXPECT_EQ(keys, "1");
            // '1' must come out in a feed that starts before 1760 + 256 + 192 = 2208.
            EXPECT_LT(start, secondStart + 256 + 3 * 64);
        }
    }
    // '2' has no silence after it: feed some to end it.
    const auto silence = LineFloats(Silence(2000));
    const int found = detector.DetectDtmf(silence.data(), static_cast<int>(silence.size()));
    keys.append(detector.DtmfDigits(), static_cast<size_t>(found));
    EXPECT_EQ(keys, "12");
}

TEST(DtmfDetectorTest, ShortestKeyTheDefaultsHear)
{
    // With ratio 0.75 and minimum power 5 or 6, keys at -10 to -20 dBm0 of 50 ms are heard
    // wherever they fall against the blocks, and keys of 35 ms never.
    for (int level : {-10, -20}) {
        // Offsets of 0 to 56 in steps of 8 move the key against the 64-sample step. 35 ms is 280
        // samples and 50 ms is 400.
        for (int offset = 0; offset < 64; offset += 8) {
            for (int durationMs : {35, 50}) {
                OpenedDetector detector;
                const auto signal = Padded(SpandspDtmf("7", level, 0, durationMs, 0),
                                           800 + offset);
                EXPECT_EQ(DetectAll(detector, LineFloats(signal)), durationMs == 50 ? "7" : "")
                    << level << " dBm0, " << durationMs << " ms, offset " << offset;
            }
        }
    }
}

TEST(DtmfDetectorTest, SpeechIsNotTakenForKeys)
{
    // Twenty seconds of loud synthetic speech in two voices; ten minutes run in the benchmark.
    const std::string text = "Hello, this is the shop. Your order number four seven two nine "
                             "arrived this morning; please call us back at eight o'clock, or "
                             "press the hash key to hear the menu again. Thank you very much "
                             "for waiting, we will be with you shortly.";
    std::vector<int16_t> speech;
    for (const char *voice : {"en+m3", "en-us+f3"})
        Append(speech, Speech(voice, text));
    // Guards against empty speech from the external tools, which would make the test below pass
    // without checking anything.
    ASSERT_GT(speech.size(), static_cast<size_t>(15 * SampleRate)) << "espeak-ng and sox needed";

    OpenedDetector detector;
    EXPECT_EQ(DetectAll(detector, LineFloats(speech)), "");
}

TEST(DtmfDetectorTest, ResetForgetsTheKeyInProgress)
{
    // A 200 ms key with no trailing silence is still in progress when the reset comes.
    const auto floats = LineFloats(SpandspDtmf("3", -10, 0, 200, 0));
    OpenedDetector detector;
    detector.DetectDtmf(floats.data(), static_cast<int>(floats.size()));
    detector.ResetDtmfDetector();
    const auto silence = LineFloats(Silence(2000));
    EXPECT_EQ(detector.DetectDtmf(silence.data(), static_cast<int>(silence.size())), 0);
    EXPECT_STREQ(detector.DtmfDigits(), "");
}

TEST(DtmfDetectorTest, DigitTextStaysTerminatedPastTenKeys)
{
    const std::string keys = "123456789012";
    const auto floats = LineFloats(Padded(SpandspDtmf(keys, -10, 0, 100, 100)));
    OpenedDetector detector;
    // All 12 keys are counted, but the digit text is expected to hold only the first ten.
    EXPECT_EQ(detector.DetectDtmf(floats.data(), static_cast<int>(floats.size())), 12);
    EXPECT_STREQ(detector.DtmfDigits(), "1234567890");
}

TEST(DtmfDetectorTest, RefusesBadInput)
{
    DtmfDetector detector;
    // A null pointer with a count, a negative count, and a null pointer with 0 are each expected
    // to find 0 keys.
    EXPECT_EQ(detector.DetectDtmf(nullptr, 256), 0);
    const float samples[4] = {};
    EXPECT_EQ(detector.DetectDtmf(samples, -1), 0);
    EXPECT_EQ(detector.DetectDtmf(nullptr, 0), 0);
}

TEST(DtmfSettingsTest, RatioLevels)
{
    // Levels 1 to 4 map to 0.6, 0.75, 0.85 and 0.9. Levels out of range (7, 0, -1) give 0.5, and
    // each call returns the level it was given.
    const std::pair<int, float> cases[] = {{1, 0.6f}, {2, 0.75f}, {3, 0.85f}, {4, 0.9f},
                                           {7, 0.5f}, {0, 0.5f},  {-1, 0.5f}};
    for (const auto &[level, ratio] : cases) {
        DtmfDetector detector;
        EXPECT_EQ(detector.SetDtmfRatio(level), level);
        EXPECT_FLOAT_EQ(detector.ratio(), ratio) << level;
    }
}

TEST(DtmfSettingsTest, ValuesOfZeroOrLessAreIgnored)
{
    DtmfDetector detector;
    EXPECT_FLOAT_EQ(detector.ratio(), 0.75f);
    EXPECT_EQ(detector.minimumPower(), 5);
    EXPECT_EQ(detector.minimumEqualBlocks(), 5);
    EXPECT_EQ(detector.blockLength(), 256);
    EXPECT_EQ(detector.step(), 64);

    // Non-positive ratio, power, block count, length and step each leave the default unchanged.
    detector.SetDtmfThresholds(0.0f, -3);
    detector.SetDtmfTiming(0, -1, 0);
    EXPECT_FLOAT_EQ(detector.ratio(), 0.75f);
    EXPECT_EQ(detector.minimumPower(), 5);
    EXPECT_EQ(detector.minimumEqualBlocks(), 5);
    EXPECT_EQ(detector.blockLength(), 256);
    EXPECT_EQ(detector.step(), 64);

    detector.SetDtmfThresholds(0.6f, 9);
    detector.SetDtmfTiming(3, 128, 32);
    EXPECT_FLOAT_EQ(detector.ratio(), 0.6f);
    EXPECT_EQ(detector.minimumPower(), 9);
    EXPECT_EQ(detector.minimumEqualBlocks(), 3);
    EXPECT_EQ(detector.blockLength(), 128);
    EXPECT_EQ(detector.step(), 32);
}

TEST(DtmfSettingsTest, ExportsSetTheLineDetector)
{
    // The exports act on one shared detector, so this test puts back the device-open settings at
    // the end.
    DtmfDetector &detector = LineDtmfDetector();
    EXPECT_EQ(TV_SetCheckDTMFLevel(3), 3);
    EXPECT_FLOAT_EQ(detector.ratio(), 0.85f);

    // The first argument sets the minimum power and the last the minimum equal blocks. The middle
    // 99s change neither of these nor the ratio.
    EXPECT_EQ(TV_SetDTMFParam(6, 99, 99, 2), 0);
    EXPECT_EQ(detector.minimumPower(), 6);
    EXPECT_EQ(detector.minimumEqualBlocks(), 2);
    EXPECT_FLOAT_EQ(detector.ratio(), 0.85f);

    EXPECT_EQ(TV_SetDTMFParam2(8, 99, 4), 0);
    EXPECT_EQ(detector.minimumPower(), 8);
    EXPECT_EQ(detector.minimumEqualBlocks(), 4);

    // Zero or negative power and block values leave the last settings as they were.
    EXPECT_EQ(TV_SetDTMFParam(0, 1, 1, -5), 0);
    EXPECT_EQ(TV_SetDTMFParam2(-1, 1, 0), 0);
    EXPECT_EQ(detector.minimumPower(), 8);
    EXPECT_EQ(detector.minimumEqualBlocks(), 4);

    EXPECT_EQ(TV_GetDTMFParam(1, 2, 3), 0);
    EXPECT_EQ(TV_SetCheckDTMFLevel(7), 7);
    EXPECT_FLOAT_EQ(detector.ratio(), 0.5f);

    // Back to what a device open sets.
    detector.SetDtmfThresholds(0.75f, 6);
    // The length and step of 0 are ignored, so only the minimum of 5 blocks is put back.
    detector.SetDtmfTiming(5, 0, 0);
}

TEST(DtmfGeneratorTest, WritesTheKeyForItsDuration)
{
    std::vector<uint8_t> out(900, 0x33);
    // Key 14 is 'C' in AllKeys. 100 ms at 8000 Hz is 800 bytes, so byte 799 is written and byte
    // 800 keeps its marker.
    EXPECT_EQ(GenerateDtmfTone(14, 100, out.data(), 1.0f, 8000), 1);
    EXPECT_NE(out[799], 0x33);
    EXPECT_EQ(out[800], 0x33);

    OpenedDetector detector;
    std::vector<uint8_t> line(out.begin(), out.begin() + 800);
    // 2000 bytes of A-law silence (0x55) after the key end it.
    line.resize(800 + 2000, 0x55);
    EXPECT_EQ(DetectAll(detector, ToFloats(line)), "C");

    std::vector<uint8_t> untouched(16, 0x33);
    // Keys 16 and -1 are out of range; each call returns 0 and leaves the buffer untouched.
    EXPECT_EQ(GenerateDtmfTone(16, 100, untouched.data(), 1.0f, 8000), 0);
    EXPECT_EQ(GenerateDtmfTone(-1, 100, untouched.data(), 1.0f, 8000), 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(16, 0x33));
    EXPECT_EQ(GenerateDualTone(nullptr, 697, 1209, 1.0f, 10, 8000), 0);
    // A null output gives 0, while a duration of 0 with a valid buffer still gives 1.
    EXPECT_EQ(GenerateDualTone(untouched.data(), 697, 1209, 1.0f, 0, 8000), 1);
}

TEST(DtmfGeneratorTest, DialStringIsDecodedBySpandspAndByOurDetector)
{
    // Like a dial string: each key for 100 ms, then 100 ms of A-law silence (0x55).
    for (float amplitude : {1.0f, 0.3f, 0.1f}) {
        std::vector<uint8_t> line(800, 0x55);
        for (int key = 0; key < Keys; ++key) {
            std::vector<uint8_t> tone(800);
            ASSERT_EQ(GenerateDtmfTone(key, 100, tone.data(), amplitude, 8000), 1);
            line.insert(line.end(), tone.begin(), tone.end());
            line.insert(line.end(), 800, 0x55);
        }

        std::vector<int16_t> linear(line.size());
        for (size_t i = 0; i < line.size(); ++i)
            linear[i] = alaw_to_linear(line[i]);
        dtmf_rx_state_t *receiver = dtmf_rx_init(nullptr, nullptr, nullptr);
        dtmf_rx(receiver, linear.data(), static_cast<int>(linear.size()));
        // Up to 63 digits are read, leaving room for the terminating zero.
        char digits[64] = {};
        dtmf_rx_get(receiver, digits, 63);
        dtmf_rx_free(receiver);
        EXPECT_STREQ(digits, AllKeys.c_str()) << "amplitude " << amplitude;

        OpenedDetector detector;
        EXPECT_EQ(DetectAll(detector, ToFloats(line)), AllKeys) << "amplitude " << amplitude;
    }
}
