/*
 * Exercises dial-tone and probe-tone audio: key texts become A-law byte buffers whose sizes,
 * silent stretches and decoded DTMF keys are checked. ToneBuilder and ProbeTone play through a
 * PlayMixer, which the tests read block by block until no stream remains. A dial started over
 * another stream must replace it and end with an event, a callback or neither, depending on the
 * tail and the callback's result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/voxtrel/line_signals.h"
#include "voxtrel/api/event_queue.h"
#include "voxtrel/audio/dial_tone_buffer.h"
#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/audio/probe_tone.h"
#include "voxtrel/audio/tone_builder.h"
#include "voxtrel/codecs/g711.h"

namespace {

using namespace voxtrel::audio;
using voxtrel::AlawToLinear;
using Bytes = std::vector<uint8_t>;

// The A-law byte the tests count as silence in tones and pauses.
constexpr uint8_t kSilence = 0x55;

// The range from..from+count must lie inside bytes, because the iterators are not bounds-checked.
bool AllSilence(const Bytes &bytes, size_t from, size_t count)
{
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](uint8_t b) { return b == kSilence; });
}

// Everything the mixer plays until it runs dry, in blocks of 160 bytes.
Bytes Drain(PlayMixer &mixer, int maximumBlocks = 400)
{
    Bytes played;
    // Stops once the mixer holds no streams, or after maximumBlocks (400 blocks is 64000 bytes,
    // eight seconds at 8000 bytes a second).
    for (int i = 0; i < maximumBlocks && mixer.StreamCount() > 0; ++i) {
        Bytes block(160, 0);
        int32_t length = 160;
        // FillBlock may shorten length, and only that many bytes are kept.
        mixer.FillBlock(block.data(), length);
        played.insert(played.end(), block.begin(), block.begin() + length);
    }
    return played;
}

TEST(DialToneText, LengthsAndKeysOfTexts)
{
    // At 100 ms a tone is 800 bytes, and each key takes tone plus pause. So "123" is 3 × 1600 plus
    // an 800-byte long tail, giving 5600. Without the long tail, "9" at 256 ms ends in 64 bytes.
    // Text with no keys leaves only the tail.
    struct Case {
        const char *text;
        int32_t toneMs;
        bool longTail;
        size_t bytes;
        const char *keys;
    } cases[] = {
        {"123", 100, true, 5600, "123"},
        {"0,5", 100, true, 1600 + 2400 + 8000 + 1600 + 800, "05"},
        {"1x-2", 100, true, 2 * 1600 + 800, "12"},
        {"*#aD", 45, true, 4 * 720 + 2400 + 800, "*#AD"},
        {"9", 256, false, 2 * 2048 + 64, "9"},
        {"xyz", 100, true, 800, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Bytes tones = BuildDialTones(c.text, c.toneMs, 1.0f, c.longTail);
        EXPECT_EQ(tones.size(), c.bytes);
        // DialBufferSize is an upper bound on the built size, not the exact size.
        EXPECT_LE(tones.size(), DialBufferSize(c.text, c.toneMs, c.longTail));
        EXPECT_EQ(voxtrel::line_signals::SpandspReadDtmf(tones), c.keys);
    }
}

TEST(DialToneText, PausesOfALeadingZeroAndAComma)
{
    // Layout: tone 0–800, silence 800–12000 (pause, 2400 extra, 8000 comma), tone 12000–12800,
    // then pause and tail to 14400.
    const Bytes tones = BuildDialTones("0,5", 100, 1.0f, true);
    EXPECT_FALSE(AllSilence(tones, 0, 800));
    // The key's pause, 300 ms more, then one second for the comma.
    EXPECT_TRUE(AllSilence(tones, 800, 800 + 2400 + 8000));
    EXPECT_FALSE(AllSilence(tones, 12000, 800));
    EXPECT_TRUE(AllSilence(tones, 12800, 800 + 800));
}

TEST(ToneBuilder, SettingsAreClamped)
{
    ToneBuilder builder;
    EXPECT_EQ(builder.ToneLength(), 100);
    EXPECT_FLOAT_EQ(builder.Amplitude(), 1.0f);
    struct Case {
        int32_t in;
        int32_t length;
        float amplitude;
    } cases[] = {{10, 45, 2.0f}, {0, 45, 0.2f}, {2, 45, 0.4f}, {120, 120, 2.0f},
                 {300, 256, 2.0f}, {5, 45, 1.0f}, {20, 45, 2.0f}};
    for (const Case &c : cases) {
        builder.SetToneLength(c.in);
        builder.SetLevel(c.in);
        EXPECT_EQ(builder.ToneLength(), c.length) << c.in;
        EXPECT_FLOAT_EQ(builder.Amplitude(), c.amplitude) << c.in;
    }
}

TEST(ToneBuilder, RefusesEmptyAndOverlongTexts)
{
    PlayMixer mixer;
    ToneBuilder builder;
    const DialTargets targets{nullptr, nullptr, &mixer, nullptr};
    EXPECT_FALSE(builder.Start(nullptr, targets, 2, true));
    EXPECT_FALSE(builder.Start("", targets, 2, true));
    // The limit is 65 characters. A refused Start adds no stream, and Stop removes the one it
    // added.
    EXPECT_FALSE(builder.Start(std::string(66, '1').c_str(), targets, 2, true));
    EXPECT_EQ(mixer.StreamCount(), 0);
    EXPECT_TRUE(builder.Start(std::string(65, '1').c_str(), targets, 2, true));
    EXPECT_TRUE(builder.IsPlaying());
    builder.Stop();
    EXPECT_FALSE(builder.IsPlaying());
    EXPECT_EQ(mixer.StreamCount(), 0);
}

// Counts its calls through owner and returns value, which decides whether the end event is posted.
int EndOf(int32_t value, void *owner)
{
    ++*static_cast<int *>(owner);
    return value;
}

TEST(ToneBuilder, PlaysAloneAndEndsWithItsEvent)
{
    struct Case {
        bool longTail;
        bool withCallback;
        int32_t callbackResult;
        int events;
    } cases[] = {{true, false, 0, 1}, {true, true, 1, 1}, {true, true, 0, 0}, {false, true, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.longTail << c.withCallback << c.callbackResult);
        PlayMixer mixer;
        voxtrel::EventQueue events;
        ToneBuilder builder;
        int calls = 0;
        if (c.withCallback)
            builder.SetEndCallback(&EndOf, c.callbackResult, &calls);
        // A loud stream started first checks that the dial replaces other audio rather than mixing
        // with it.
        const Bytes loud(4000, voxtrel::LinearToAlaw(12000));
        mixer.StartBufferStream(loud.data(), static_cast<int32_t>(loud.size()), 0, nullptr, 1, 0);
        ASSERT_TRUE(builder.Start("123", DialTargets{nullptr, &events, &mixer, nullptr}, 2,
                                  c.longTail));
        const Bytes played = Drain(mixer);
        // The other stream lost its data while the dial played.
        ASSERT_GE(played.size(), c.longTail ? 5600u : 4864u);
        EXPECT_EQ(voxtrel::line_signals::SpandspReadDtmf(played), "123");
        // A silent first pause shows the loud stream was not mixed in.
        EXPECT_TRUE(AllSilence(played, 800, 800));
        EXPECT_FALSE(builder.IsPlaying());
        EXPECT_EQ(events.Count(), c.events);
        EXPECT_EQ(calls, c.withCallback && c.longTail ? 1 : 0);
    }
}

TEST(ProbeTone, BytesAreA300HzSineOfPeak3277)
{
    PlayMixer mixer;
    ProbeTone probe(mixer, nullptr);
    ASSERT_TRUE(probe.Start());
    // A second Start is refused while the probe is running.
    EXPECT_FALSE(probe.Start());
    Bytes bytes;
    for (int i = 0; i < 40; ++i) {
        Bytes block(200, 0);
        int32_t length = 200;
        mixer.FillBlock(block.data(), length);
        bytes.insert(bytes.end(), block.begin(), block.begin() + length);
    }
    // The first 256 bytes are the stream's silence.
    ASSERT_GT(bytes.size(), 4000u);
    bytes.erase(bytes.begin(), bytes.begin() + 256);
    int peak = 0;
    int crossings = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int sample = AlawToLinear(bytes[i]);
        peak = std::max(peak, std::abs(sample));
        // One negative-to-nonnegative step per cycle, so crossings × 8000 / size gives the
        // frequency in Hz.
        if (i > 0 && AlawToLinear(bytes[i - 1]) < 0 && sample >= 0)
            ++crossings;
    }
    EXPECT_NEAR(peak, 3277, 70);
    // 300 cycles a second.
    EXPECT_NEAR(crossings * 8000.0 / static_cast<double>(bytes.size()), 300.0, 4.0);
    Bytes out(300, 0);
    // Direct Generate calls give 0 bytes, both while started and after Stop.
    EXPECT_EQ(probe.Generate(out.data(), 257), 0);
    EXPECT_TRUE(probe.Stop());
    EXPECT_FALSE(probe.Stop());
    EXPECT_EQ(probe.Generate(out.data(), 10), 0);
    EXPECT_EQ(mixer.StreamCount(), 0);
}

} // namespace
