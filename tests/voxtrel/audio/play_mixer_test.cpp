/*
 * Exercises PlayMixer directly. It covers how FillBlock sums A-law streams into one block and the
 * length it reports, clipping and output gain, and the removal of one-shot streams. It also covers
 * callbacks that change the stream list mid-pass, solo, id wrap-around, positions in a stream's
 * own format, and how a DeviceLayer is started and told of idleness. Streams carry constant tones,
 * so every byte of a block can be predicted with Sum. Callbacks are plain functions, so they reach
 * the test through the global callbackLog, which SetUp resets to point at that test's mixer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/codecs/g711.h"
#include "voxtrel/device/device_layer.h"

namespace {

using voxtrel::AlawToLinear;
using voxtrel::LinearToAlaw;
using voxtrel::audio::PlayMixer;
using Bytes = std::vector<uint8_t>;

// The byte that fills every position past the mixed data in these tests, and the whole block when
// nothing plays.
constexpr uint8_t kSilence = 0x55;

Bytes Tone(size_t count, int16_t sample)
{
    return Bytes(count, LinearToAlaw(sample));
}

uint8_t Sum(std::initializer_list<int16_t> samples)
{
    // Sums in int after an A-law round trip, so each term carries the same quantization the mixer
    // sees. Clamping to ±32767 before encoding models clipping rather than int16 wraparound.
    int sum = 0;
    for (int16_t sample : samples)
        sum += AlawToLinear(LinearToAlaw(sample));
    return LinearToAlaw(static_cast<int16_t>(std::clamp(sum, -32767, 32767)));
}

struct Block {
    int32_t length = 0;
    Bytes bytes;
};

Block Fill(PlayMixer &mixer, int32_t length = 64)
{
    // The length goes in as the block size and comes back as the count of mixed bytes.
    Block block{length, Bytes(static_cast<size_t>(length), 0)};
    mixer.FillBlock(block.bytes.data(), block.length);
    return block;
}

int32_t Buffer(PlayMixer &mixer, const Bytes &data, PlayStateCallback callback = nullptr,
               int32_t oneShot = 0, int32_t user = 0)
{
    // The whole vector becomes one buffer stream. The user value comes back in callback requests,
    // as the one-shot test checks with 77.
    return mixer.StartBufferStream(data.data(), static_cast<int32_t>(data.size()), user,
                                   callback, oneShot, 1);
}

// What the callbacks of a test saw, and what they do.
struct CallbackLog {
    std::vector<PlayStateRequest> calls;
    PlayMixer *mixer = nullptr;
    // The id to remove when a dry call (state 1) arrives; 0 means none.
    int32_t removeOnDry = 0;
    // The id that gets 10 more bytes on a refill call (state 0); 0 means none.
    int32_t writeOnRefill = 0;
};
// Global because the callbacks are plain function pointers with no context argument.
CallbackLog callbackLog;

int Record(PlayStateRequest *request)
{
    callbackLog.calls.push_back(*request);
    // The request belongs to its stream: once the stream is removed it is gone.
    const int32_t state = request->state;
    if (state == 1 && callbackLog.removeOnDry != 0)
        callbackLog.mixer->RemoveStream(callbackLog.removeOnDry);
    if (state == 0 && callbackLog.writeOnRefill != 0) {
        Bytes more = Tone(10, 3000);
        callbackLog.mixer->WriteStream(more.data(), 10, callbackLog.writeOnRefill);
    }
    return 0;
}

class PlayMixerTest : public ::testing::Test {
protected:
    void SetUp() override { callbackLog = CallbackLog{{}, &m_mixer, 0, 0}; }
    PlayMixer m_mixer;
};

TEST_F(PlayMixerTest, EmptyMixIsSilenceOfLengthZero)
{
    Block block = Fill(m_mixer);
    EXPECT_EQ(block.length, 0);
    EXPECT_EQ(block.bytes, Bytes(64, kSilence));
    m_mixer.AddStream(100, 0, nullptr);
    EXPECT_EQ(Fill(m_mixer).length, 0) << "a stream without data adds nothing";
}

TEST_F(PlayMixerTest, ShortStreamGivesItsBytesAndTheBlockTheLongestLength)
{
    int32_t shortId = Buffer(m_mixer, Tone(10, 1000));
    int32_t longId = Buffer(m_mixer, Tone(100, 2000));
    Block block = Fill(m_mixer);
    // The block length is the longest stream's 64, even though the short stream gave only 10
    // bytes.
    EXPECT_EQ(block.length, 64);
    EXPECT_EQ(Bytes(block.bytes.begin(), block.bytes.begin() + 10), Bytes(10, Sum({1000, 2000})));
    EXPECT_EQ(Bytes(block.bytes.begin() + 10, block.bytes.end()), Tone(54, 2000))
        << "the later stream is read for the whole block";
    // Room is capacity minus bytes left minus one. The long stream has 36 of 100 left, so room is
    // 63; the short stream is empty, so room is 9.
    EXPECT_EQ(m_mixer.StreamRoom(longId), 100 - 36 - 1);
    EXPECT_EQ(m_mixer.StreamRoom(shortId), 10 - 1);

    block = Fill(m_mixer);
    // The second pass drains the last 36 bytes and reports 36; the remaining 28 positions are
    // silence.
    EXPECT_EQ(block.length, 36);
    EXPECT_EQ(Bytes(block.bytes.begin(), block.bytes.begin() + 36), Tone(36, 2000));
    EXPECT_EQ(Bytes(block.bytes.begin() + 36, block.bytes.end()), Bytes(28, kSilence));
}

TEST_F(PlayMixerTest, SumsClipAndOutputGainAppliesToBufferStreamsAlone)
{
    Buffer(m_mixer, Tone(8, 20000));
    Buffer(m_mixer, Tone(8, 20000));
    EXPECT_EQ(Fill(m_mixer).bytes[0], 0xAA) << "two streams near 20000 give 32767";

    // With output gain 3, 16000 × 3 clips at 32767 and -16000 × 3 clips at -32768. Each earlier
    // 8-byte stream was drained by the block before it.
    m_mixer.SetOutputVolume(300);
    EXPECT_EQ(m_mixer.GetOutputVolume(), 300);
    Buffer(m_mixer, Tone(8, 16000));
    EXPECT_EQ(Fill(m_mixer).bytes[0], 0xAA) << "loud buffer streams clip, never wrap";
    Buffer(m_mixer, Tone(8, -16000));
    EXPECT_EQ(Fill(m_mixer).bytes[0], LinearToAlaw(-32768));

    Buffer(m_mixer, Tone(8, 1000));
    // A stream made by AddStream is fed through WriteStream, unlike the buffer streams.
    int32_t producer = m_mixer.AddStream(100, 0, nullptr);
    Bytes data = Tone(8, 1000);
    ASSERT_EQ(m_mixer.WriteStream(data.data(), 8, producer), 8);
    EXPECT_EQ(Fill(m_mixer).bytes[0], Sum({1000, 1000}))
        << "a producer's stream in the block keeps the output gain at 1";

    // Read-back drops the fraction and clamps: 150 reads 100, -5 reads 0 and 900 reads 500.
    m_mixer.SetOutputVolume(150);
    EXPECT_EQ(m_mixer.GetOutputVolume(), 100) << "the whole gain, times 100";
    m_mixer.SetOutputVolume(-5);
    EXPECT_EQ(m_mixer.GetOutputVolume(), 0);
    m_mixer.SetOutputVolume(900);
    EXPECT_EQ(m_mixer.GetOutputVolume(), 500);
}

TEST_F(PlayMixerTest, OneShotStreamIsRemovedInThePassItRunsDry)
{
    int32_t before = Buffer(m_mixer, Tone(100, 1000));
    int32_t oneShot = Buffer(m_mixer, Tone(20, 2000), &Record, 1, 77);
    int32_t after = Buffer(m_mixer, Tone(100, 3000));
    // The 20-byte one-shot stream runs dry inside this 64-byte pass.
    Block block = Fill(m_mixer);

    ASSERT_EQ(callbackLog.calls.size(), 1u);
    EXPECT_EQ(callbackLog.calls[0].state, 1);
    EXPECT_EQ(callbackLog.calls[0].size, 0);
    EXPECT_EQ(callbackLog.calls[0].user, 77);
    // It was removed during the pass, so two streams remain and removing it again returns 0.
    EXPECT_EQ(m_mixer.StreamCount(), 2);
    EXPECT_EQ(m_mixer.RemoveStream(oneShot), 0);
    EXPECT_EQ(block.length, 64);
    // Byte 19 is the one-shot stream's last byte, and byte 20 is the first byte without it.
    EXPECT_EQ(block.bytes[19], Sum({1000, 2000, 3000}));
    EXPECT_EQ(block.bytes[20], Sum({1000, 3000}));
    // Both neighbours have 36 of 100 bytes left, so removing the middle stream made the pass
    // neither skip nor repeat one.
    EXPECT_EQ(m_mixer.StreamRoom(before), 63) << "mixed once";
    EXPECT_EQ(m_mixer.StreamRoom(after), 63) << "mixed once, not twice";

    // Without a callback a one-shot stream stays, silent, until removed.
    int32_t quiet = Buffer(m_mixer, Tone(4, 500), nullptr, 1);
    Fill(m_mixer);
    Fill(m_mixer);
    // The stream is still present after two passes, so its removal returns 1.
    EXPECT_EQ(m_mixer.RemoveStream(quiet), 1);
}

TEST_F(PlayMixerTest, CallbacksMayWriteToOrRemoveStreamsDuringThePass)
{
    // Refill: the callback writes to its own stream; dry: it removes the
    // stream after it, and the pass goes on safely.
    int32_t writer = m_mixer.AddStream(200, 5, &Record);
    int32_t doomed = Buffer(m_mixer, Tone(100, 2000));
    int32_t last = Buffer(m_mixer, Tone(100, 3000));
    Bytes data = Tone(100, 1000);
    ASSERT_EQ(m_mixer.WriteStream(data.data(), 100, writer), 100);
    callbackLog.writeOnRefill = writer;
    // After this pass the writer has 36 bytes left. The refill call reports room 162, then writes
    // 10 more, leaving 46.
    Fill(m_mixer);
    ASSERT_EQ(callbackLog.calls.size(), 1u);
    EXPECT_EQ(callbackLog.calls[0].state, 0);
    EXPECT_EQ(callbackLog.calls[0].size, 199 - 36 - 1) << "the room before its write";
    EXPECT_EQ(m_mixer.StreamRoom(writer), 199 - 46 - 1);

    callbackLog.writeOnRefill = 0;
    callbackLog.removeOnDry = doomed;
    Fill(m_mixer); // writer runs dry and removes the stream after it
    EXPECT_EQ(callbackLog.calls.back().state, 1);
    EXPECT_EQ(callbackLog.calls.back().size, 200);
    EXPECT_EQ(m_mixer.StreamCount(), 2);
    // last had 36 bytes after the first pass, and this pass drains them, leaving room 99. Removing
    // doomed ahead of it made the pass neither read it twice nor skip it.
    EXPECT_EQ(m_mixer.StreamRoom(last), 99) << "each stream read once per pass";

    // The dry call removes the stream under the cursor itself.
    int32_t self = Buffer(m_mixer, Tone(10, 1000), &Record);
    int32_t tail = Buffer(m_mixer, Tone(100, 3000));
    // self's own dry call removes it mid-pass, and tail, which comes after it, is still read.
    callbackLog.removeOnDry = self;
    Block block = Fill(m_mixer);
    EXPECT_EQ(m_mixer.RemoveStream(self), 0);
    // writer and last are empty by now, so only self and tail sum into byte 0.
    EXPECT_EQ(block.bytes[0], Sum({1000, 3000}));
    EXPECT_EQ(m_mixer.StreamRoom(tail), 63) << "the stream after it still mixed once";
}

TEST_F(PlayMixerTest, SoloStreamIsHeardAloneWhileTheOthersAreConsumed)
{
    int32_t first = Buffer(m_mixer, Tone(64, 1000));
    int32_t second = Buffer(m_mixer, Tone(64, 2000));
    // The output holds only the second tone, yet both 64-byte streams are drained, each left with
    // room 63.
    EXPECT_EQ(m_mixer.SetSoloStream(second), 1);
    EXPECT_EQ(Fill(m_mixer).bytes, Tone(64, 2000));
    EXPECT_EQ(m_mixer.StreamRoom(first), 63);
    EXPECT_EQ(m_mixer.StreamRoom(second), 63);
}

TEST_F(PlayMixerTest, IdsRunOnAndWrapToOne)
{
    // Ids count up from 1; the refused zero-size stream still used id 2.
    EXPECT_EQ(m_mixer.AddStream(10, 0, nullptr), 1);
    EXPECT_EQ(m_mixer.AddStream(0, 0, nullptr), -1);
    EXPECT_EQ(m_mixer.AddStream(10, 0, nullptr), 3) << "a failed creation still moves the counter";
    // Starting from INT32_MAX - 1, the next id is INT32_MAX and the one after wraps to 1.
    m_mixer.SetLastStreamId(INT32_MAX - 1);
    EXPECT_EQ(m_mixer.AddStream(10, 0, nullptr), INT32_MAX);
    EXPECT_EQ(m_mixer.AddStream(10, 0, nullptr), 1);
}

TEST_F(PlayMixerTest, PositionCountsThePlayedBytesInTheStreamsFormat)
{
    int32_t id = m_mixer.AddStream(400, 0, nullptr);
    int32_t position[2] = {-1, -1};
    EXPECT_EQ(m_mixer.GetStreamPosition(position, id), 0) << "no data format";
    WAVEFORMATEX pcm{1, 1, 8000, 16000, 2, 16, 0};
    ASSERT_EQ(m_mixer.SetStreamFormat(&pcm, id), 1);
    std::vector<int16_t> samples(100, 1200);
    // 200 bytes of 16-bit PCM are taken as 100 samples, one stored byte each.
    ASSERT_EQ(m_mixer.WriteStream(reinterpret_cast<const uint8_t *>(samples.data()), 200, id),
              100);
    Fill(m_mixer);
    ASSERT_EQ(m_mixer.GetStreamPosition(position, id), 1);
    // After one 64-byte block, position[0] counts the 64 stored bytes and position[1] the 128
    // bytes those samples took in the caller's format.
    EXPECT_EQ(position[1], 128);
    EXPECT_EQ(position[0], 64);
    // For an unknown id, both calls return 0.
    EXPECT_EQ(m_mixer.SetStreamFormat(&pcm, id + 1), 0);
    EXPECT_EQ(m_mixer.GetStreamPosition(position, id + 1), 0);
}

TEST(PlayMixerOnLayer, WritesKickThePlayerAndTheIdleReportFollowsTheStreams)
{
    voxtrel::device::DeviceLayer layer;
    PlayMixer mixer;
    bool lineBusy = false;
    // The lambda gives the mixer the busy state it consults before reporting idle; here that state
    // is lineBusy.
    mixer.StartMixer(&layer, [&] { return lineBusy; });
    EXPECT_EQ(layer.PlayState(), voxtrel::device::kPaused) << "registered as the play source";

    int32_t id = mixer.AddStream(100, 0, nullptr);
    // Any stream, even an empty one, keeps the layer from going idle, but play stays paused until
    // data arrives.
    EXPECT_FALSE(layer.PlayIdle());
    EXPECT_EQ(layer.PlayState(), voxtrel::device::kPaused) << "an empty stream plays nothing";
    Bytes data = Tone(10, 1000);
    ASSERT_EQ(mixer.WriteStream(data.data(), 10, id), 10);
    // The write switches play to run and sets the data event.
    EXPECT_EQ(layer.PlayState(), voxtrel::device::kRun);
    EXPECT_TRUE(mixer.DataEvent().IsSet());

    lineBusy = true;
    // While the busy check returns true, removing the last stream leaves the layer not idle; once
    // it returns false, removing the last stream makes it idle.
    EXPECT_EQ(mixer.RemoveStream(id), 1);
    EXPECT_FALSE(layer.PlayIdle()) << "the line or the telephone keeps play up";
    lineBusy = false;
    id = mixer.AddStream(100, 0, nullptr);
    EXPECT_EQ(mixer.RemoveStream(id), 1);
    EXPECT_TRUE(layer.PlayIdle());
}

} // namespace
