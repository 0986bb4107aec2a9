// The two bridges against the driver's side of the shared objects, in one process.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/voxtrel/sound_card/driver_side.h"
#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/audio/sound_card.h"
#include "voxtrel/audio/sound_card_record_bridge.h"
#include "voxtrel/codecs/g711.h"

namespace {

using voxtrel::audio::PlayMixer;
using voxtrel::audio::SoundCardPlayBridge;
using voxtrel::audio::SoundCardRecordBridge;
using Samples = std::vector<int16_t>;

// What the bridge's mixer stream holds, decoded.
Samples Drain(PlayMixer &mixer)
{
    // Asks the mixer for up to 4096 A-law bytes; FillBlock lowers length to what it wrote (100 in
    // the first test, not 4096), and only that many bytes are decoded to linear samples.
    std::vector<uint8_t> block(4096);
    int32_t length = static_cast<int32_t>(block.size());
    mixer.FillBlock(block.data(), length);
    Samples samples(static_cast<size_t>(length));
    voxtrel::AlawBufferToLinear(block.data(), length, samples.data());
    return samples;
}

// Members are built in declaration order, so the mixer exists before the port that refers to it,
// and the driver side exists before the bridge that serves it. SetUp starts the bridge, which the
// driver side sees as one active flag.
class PlayBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(bridge.Start(), 1);
        EXPECT_EQ(driver.Active(), 1u);
    }
    PlayMixer mixer;
    voxtrel::audio::PlayMixerPort port{mixer};
    DriverSide driver{true};
    SoundCardPlayBridge bridge{port};
};

TEST_F(PlayBridgeTest, StreamsOf100And60SamplesMixTo100AndLoudSumsClip)
{
    // Two requests, with ids 0x1a in slot 0 and 0x2b in slot 3, which the next poll turns into
    // bridge streams.
    auto &first = driver.Ask(0x1a, 0);
    auto &second = driver.Ask(0x2b, 3);
    bridge.Poll(); // takes the requests
    EXPECT_EQ(bridge.StreamCount(), 2u);
    EXPECT_EQ(driver.Word(0), 0u) << "a handled slot is cleared";

    // Each case is traced over 100 samples from the first stream and 60 from the second. Samples 0
    // to 59 hold the sum clipped to 16 bits, for example 30000 + 20000 = 50000 clipped to 32767.
    // Samples 60 to 99 hold the first stream's value alone.
    struct Case {
        const char *name;
        int16_t a;
        int16_t b;
        int16_t sum;
    };
    const Case cases[] = {
        {"sum", 1000, 2000, 3000},
        {"loud sum clips high", 30000, 20000, 32767},
        {"loud sum clips low", -30000, -20000, -32768},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DriverSide::Put(first, Samples(100, c.a), 100);
        DriverSide::Put(second, Samples(60, c.b), 60);
        bridge.Poll();
        // The mix is as long as the longest stream, 100, not the shorter 60.
        ASSERT_EQ(bridge.MixCount(), 100);
        EXPECT_EQ(bridge.MixBuffer()[0], c.sum);
        EXPECT_EQ(bridge.MixBuffer()[59], c.sum);
        EXPECT_EQ(bridge.MixBuffer()[60], c.a);
        // Once the bridge takes a stream's data it sets the section's count back to zero and
        // signals that stream's event.
        EXPECT_EQ(voxtrel::audio::LoadCount(first.section), 0) << "taken";
        EXPECT_TRUE(first.event.TryTake());
        EXPECT_TRUE(second.event.TryTake());
        const Samples line = Drain(mixer);
        ASSERT_EQ(line.size(), 100u);
        // The line is carried as A-law, so the expected value is the sum after one A-law round
        // trip, not the exact sum.
        EXPECT_EQ(line[0], voxtrel::AlawToLinear(voxtrel::LinearToAlaw(c.sum)));
    }
}

// The silent stream never gets data. For three polls it holds the mix back, and playing keeps its
// 128 samples. On the fourth poll the bridge mixes what it has and signals every stream, including
// silent.
TEST_F(PlayBridgeTest, ThreeEmptyPollsHoldTheOutputBackTheFourthSkips)
{
    auto &playing = driver.Ask(0x10, 0);
    auto &silent = driver.Ask(0x11, 1);
    bridge.Poll();
    for (int poll = 1; poll <= 5; ++poll) {
        SCOPED_TRACE(poll);
        DriverSide::Put(playing, Samples(128, 500), 128);
        bridge.Poll();
        if (poll <= 3) {
            EXPECT_EQ(bridge.MixCount(), 0);
            EXPECT_EQ(voxtrel::audio::LoadCount(playing.section), 128) << "not marked";
            EXPECT_FALSE(playing.event.TryTake()) << "no event";
        } else {
            EXPECT_EQ(bridge.MixCount(), 128);
            EXPECT_EQ(voxtrel::audio::LoadCount(playing.section), 0);
            EXPECT_TRUE(playing.event.TryTake());
            EXPECT_TRUE(silent.event.TryTake()) << "every stream is signalled";
        }
        // Draining each pass keeps the mixer stream from carrying samples into the next pass.
        Drain(mixer);
    }
}

TEST_F(PlayBridgeTest, BadCountsAreSkippedAndStreamsCloseAndAreCapped)
{
    auto &stream = driver.Ask(0x20, 0);
    bridge.Poll();
    // A count above 128, a negative count and the largest int32 are all refused, and nothing is
    // mixed.
    for (int32_t bad : {129, -5, 0x7fffffff}) {
        DriverSide::Put(stream, Samples(128, 700), bad);
        bridge.Poll();
        EXPECT_EQ(bridge.MixCount(), 0) << bad;
        Drain(mixer);
    }
    // Closing the only stream removes it and also removes the mixer stream.
    driver.AskToClose(0x20, 2);
    bridge.Poll();
    EXPECT_EQ(bridge.StreamCount(), 0u);
    EXPECT_EQ(mixer.StreamCount(), 0) << "the mixer stream goes with the last stream";

    // Ten streams in slots 0 to 9 are all taken; an eleventh request is not added. Stop then
    // clears the active flag and drops every stream.
    for (uint32_t id = 1; id <= 10; ++id)
        driver.Ask(id, static_cast<int>(id - 1));
    bridge.Poll();
    driver.Ask(11, 0);
    bridge.Poll();
    EXPECT_EQ(bridge.StreamCount(), 10u);
    bridge.Stop();
    EXPECT_EQ(driver.Active(), 0u);
    EXPECT_EQ(bridge.StreamCount(), 0u);
}

TEST(RecordBridgeTest, FirstStreamWithCountZeroTakesTheChunkAndAllAreSignalled)
{
    DriverSide driver(false);
    SoundCardRecordBridge bridge;
    // Start(true) raises the record side's active flag and Start(false) clears it.
    bridge.Start(true);
    EXPECT_EQ(driver.Active(), 1u);
    auto &busy = driver.Ask(0x30, 0);
    auto &ready = driver.Ask(0x31, 1);
    Samples block(80);
    bridge.Feed(block.data(), 80); // takes the requests
    ASSERT_EQ(bridge.StreamCount(), 2u);

    // The busy stream keeps its count: it misses every chunk yet is signalled.
    DriverSide::Put(busy, Samples(4, 1), 4);
    // Each block carries the sample values at*80 to at*80+79. The 20 chunks that ready takes must
    // therefore join up into 0 to 1599 with no gap or repeat.
    Samples heard;
    for (int16_t at = 0; at < 20; ++at) {
        for (int i = 0; i < 80; ++i)
            block[static_cast<size_t>(i)] = static_cast<int16_t>(at * 80 + i);
        bridge.Feed(block.data(), 80);
        EXPECT_TRUE(busy.event.TryTake());
        EXPECT_TRUE(ready.event.TryTake());
        EXPECT_EQ(voxtrel::audio::LoadCount(busy.section), 4);
        const Samples chunk = DriverSide::Take(ready);
        heard.insert(heard.end(), chunk.begin(), chunk.end());
    }
    ASSERT_EQ(heard.size(), 1600u) << "in order, unbroken";
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], static_cast<int16_t>(i));

    // The gain clips; a chunk is at most 512 samples.
    bridge.SetVolume(400);
    Samples loud(400, 10000);
    // While ready holds a count of 1, the two feeds of 400 gather 800 samples. After Take empties
    // it, one more sample arrives, and ready is handed 512 samples, the cap, not all 801. 10000
    // under the set volume clips to 32767.
    DriverSide::Put(ready, Samples(1), 1);
    bridge.Feed(loud.data(), 400);
    bridge.Feed(loud.data(), 400);
    DriverSide::Take(ready);
    bridge.Feed(loud.data(), 1);
    const Samples chunk = DriverSide::Take(ready);
    ASSERT_EQ(chunk.size(), 512u);
    EXPECT_EQ(chunk[0], 32767);
    bridge.Start(false);
    EXPECT_EQ(driver.Active(), 0u);
}

} // namespace
