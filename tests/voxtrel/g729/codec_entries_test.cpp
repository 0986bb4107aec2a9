// The codec's operation-code entries and their records.

#include "tests/voxtrel/g729/g729_oracle.h"
#include "voxtrel/codecs/g729/codec_entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace voxtrel;

// The 16-bit activity flag is copied into the leading bytes of the zeroed record; create returns
// the new state through output.
void *CreateEncoder(int16_t voiceActivity)
{
    G729EncoderIo io{};
    std::memcpy(&io, &voiceActivity, sizeof voiceActivity);
    EXPECT_EQ(G729EncoderOp(nullptr, G729Create, &io, nullptr), 0);
    return io.output;
}

void *CreateDecoder()
{
    G729DecoderIo io{};
    EXPECT_EQ(G729DecoderOp(nullptr, G729Create, &io, nullptr), 0);
    return io.output;
}

TEST(G729CodecEntries, OperationTable)
{
    void *encoder = CreateEncoder(0);
    void *decoder = CreateDecoder();
    ASSERT_NE(encoder, nullptr);
    ASSERT_NE(decoder, nullptr);

    G729EncoderIo encoderIo{};
    G729DecoderIo decoderIo{};
    // 3, −1 and 99 are not operation codes in the table, so each is refused with −1.
    for (const int operation : {3, -1, 99}) {
        EXPECT_EQ(G729EncoderOp(encoder, operation, &encoderIo, nullptr), -1) << operation;
        EXPECT_EQ(G729DecoderOp(decoder, operation, &decoderIo, nullptr), -1) << operation;
    }
    // Missing record or state: -1, nothing written.
    EXPECT_EQ(G729EncoderOp(nullptr, G729Create, nullptr, nullptr), -1);
    EXPECT_EQ(G729DecoderOp(nullptr, G729Create, nullptr, nullptr), -1);
    EXPECT_EQ(G729EncoderOp(encoder, G729OneFrame, nullptr, nullptr), -1);
    EXPECT_EQ(G729DecoderOp(decoder, G729OneFrame, nullptr, nullptr), -1);
    std::vector<int16_t> samples(80, 100);
    uint8_t bytes[10] = {};
    // Count and type start at 77, so finding them unchanged after the failed call shows that
    // nothing was written.
    G729EncoderIo untouched{samples.data(), bytes, 77, 77};
    EXPECT_EQ(G729EncoderOp(nullptr, G729OneFrame, &untouched, nullptr), -1);
    EXPECT_EQ(untouched.byteCount, 77);
    EXPECT_EQ(untouched.frameType, 77);
    EXPECT_EQ(G729EncoderOp(nullptr, G729Free, nullptr, nullptr), -1);
    EXPECT_EQ(G729DecoderOp(nullptr, G729Free, nullptr, nullptr), -1);

    // Freeing a real state returns 0, unlike the null-state calls above.
    EXPECT_EQ(G729EncoderOp(encoder, G729Free, nullptr, nullptr), 0);
    EXPECT_EQ(G729DecoderOp(decoder, G729Free, nullptr, nullptr), 0);
}

// With the activity flag 0 every frame is speech, silence included, and the decoder writes
// back the type it decoded.
TEST(G729CodecEntries, SpeechFramesThroughTheRecords)
{
    const std::vector<int16_t> &speech = g729_oracle::MinuteOfSpeech();
    ASSERT_FALSE(speech.empty()) << "espeak-ng or sox missing";
    // Three seconds of speech and then one second of zeros make 32000 samples, 400 frames.
    std::vector<int16_t> input(speech.begin(), speech.begin() + 8000 * 3);
    input.insert(input.end(), 8000, 0); // a second of digital silence
    void *encoder = CreateEncoder(0);
    void *decoder = CreateDecoder();
    // Reference bytes from the encoder called directly; the entry must reproduce them byte for
    // byte.
    const std::vector<g729_oracle::Frame> direct = g729_oracle::OurEncode(input);
    std::vector<int16_t> output(80);
    for (size_t frame = 0; frame * 80 < input.size(); ++frame) {
        uint8_t bytes[10] = {};
        // Count and type start at −1 so that the checks below see them set by the call.
        G729EncoderIo encoderIo{input.data() + frame * 80, bytes, -1, -1};
        ASSERT_EQ(G729EncoderOp(encoder, G729OneFrame, &encoderIo, nullptr), 0);
        EXPECT_EQ(encoderIo.byteCount, 10);
        EXPECT_EQ(encoderIo.frameType, 1);
        EXPECT_TRUE(std::equal(bytes, bytes + 10, direct[frame].bytes.begin()));

        // The fifth field is 0 here and 1 for the lost frame below, which also has no bytes and a
        // count of 0.
        G729DecoderIo decoderIo{output.data(), bytes, 10, -1, 0};
        ASSERT_EQ(G729DecoderOp(decoder, G729OneFrame, &decoderIo, nullptr), 0);
        EXPECT_EQ(decoderIo.frameType, 1);
    }
    G729DecoderIo lost{output.data(), nullptr, 0, -1, 1};
    ASSERT_EQ(G729DecoderOp(decoder, G729OneFrame, &lost, nullptr), 0);
    // A concealed lost frame is still reported as a speech frame.
    EXPECT_EQ(lost.frameType, 1);
    G729EncoderOp(encoder, G729Free, nullptr, nullptr);
    G729DecoderOp(decoder, G729Free, nullptr, nullptr);
}

TEST(G729CodecEntries, FrameCounterWrapsTo256)
{
    EXPECT_EQ(g729::NextFrameCount(0), 1);
    EXPECT_EQ(g729::NextFrameCount(255), 256);
    EXPECT_EQ(g729::NextFrameCount(32766), 32767);
    // After 32767 the count goes to 256, not to 0, so once past 255 it never drops below 256.
    EXPECT_EQ(g729::NextFrameCount(32767), 256);
}

} // namespace
