// The G.729 codec stream: buffering around whole frames, and the G.729 file framing.

#include "tests/voxtrel/g729/g729_oracle.h"
#include "voxtrel/codecs/codec_stream.h"
#include "voxtrel/codecs/g729/codec_entries.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace voxtrel;

// A sawtooth stepping by 397, modulo 20000, in the range -10000 to 9999. For example, i = 0 gives
// -10000 and i = 1 gives -9603.
std::vector<int16_t> Ramp(int count)
{
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[static_cast<size_t>(i)] = static_cast<int16_t>((i * 397) % 20000 - 10000);
    return samples;
}

TEST(CodecStream, EncodesWholeFramesAndKeepsTheRest)
{
    CodecStream stream;
    ASSERT_TRUE(stream.Ready());
    const std::vector<int16_t> samples = Ramp(160);
    // From 100 samples, one 80-sample frame is encoded into 10 bytes and 20 samples are held. The
    // next 60 samples complete a second frame, making 20 bytes. Calls with zero samples or a null
    // pointer return 0 and change nothing.
    EXPECT_EQ(stream.EncodeSamples(samples.data(), 100), 1);
    EXPECT_EQ(stream.EncodedWaiting(), 10);
    EXPECT_EQ(stream.EncodeSamples(samples.data() + 100, 60), 1);
    EXPECT_EQ(stream.EncodedWaiting(), 20);

    EXPECT_EQ(stream.EncodeSamples(samples.data(), 0), 0);
    EXPECT_EQ(stream.EncodeSamples(nullptr, 80), 0);
    EXPECT_EQ(stream.EncodedWaiting(), 20);

    std::array<uint8_t, 32> bytes{};
    EXPECT_EQ(stream.TakeEncoded(bytes.data(), 0), 0);
    EXPECT_EQ(stream.TakeEncoded(nullptr, 5), 0);
    // TakeEncoded copies at most what is waiting: 15 bytes, then the last 5. EncodedTotal still
    // counts all 20 bytes after they are taken.
    EXPECT_EQ(stream.TakeEncoded(bytes.data(), 15), 15);
    EXPECT_EQ(stream.TakeEncoded(bytes.data(), 15), 5);
    EXPECT_EQ(stream.EncodedTotal(), 20);
    EXPECT_EQ(stream.BlockSize(), 100);

    // The reset drops the 79 waiting samples: one more sample makes no frame.
    stream.EncodeSamples(samples.data(), 79);
    stream.ResetEncoder();
    EXPECT_EQ(stream.EncodedTotal(), 0);
    stream.EncodeSamples(samples.data(), 1);
    EXPECT_EQ(stream.EncodedWaiting(), 0);
}

TEST(CodecStream, DecodesWholeFramesAndDropsTheRest)
{
    CodecStream stream;
    std::vector<uint8_t> bytes(30, 0x5A);
    // 25 bytes make two 10-byte frames, which is 160 samples. DecodeBytes returns 1 even when it
    // drops a tail.
    EXPECT_EQ(stream.DecodeBytes(bytes.data(), 25), 1);
    EXPECT_EQ(stream.DecodedWaiting(), 160);
    // The 5 bytes were dropped: 5 more complete no frame.
    EXPECT_EQ(stream.DecodeBytes(bytes.data(), 5), 1);
    EXPECT_EQ(stream.DecodedWaiting(), 160);
    EXPECT_EQ(stream.DecodeBytes(nullptr, 10), 0);

    std::vector<int16_t> samples(200);
    // TakeDecoded returns the count copied: 100, then the 60 left, then 0 once the buffer is
    // empty.
    EXPECT_EQ(stream.TakeDecoded(samples.data(), 100), 100);
    EXPECT_EQ(stream.TakeDecoded(samples.data(), 100), 60);
    EXPECT_EQ(stream.TakeDecoded(samples.data(), 100), 0);
    EXPECT_EQ(stream.TakeDecoded(nullptr, 100), 0);
}

TEST(CodecStream, FileHeaders)
{
    std::array<uint8_t, 44> header{};
    // Writing needs 44 bytes and returns 0 when given 43. The last argument comes back from
    // ReadG729Header and is stored little-endian in bytes 40 to 43.
    EXPECT_EQ(CodecStream::WriteG729Header(header.data(), 43, 0, 5), 0);
    ASSERT_EQ(CodecStream::WriteG729Header(header.data(), 44, 0, 0x01020304), 1);
    EXPECT_EQ(std::memcmp(header.data(), "WAVEFMTPELONIX", 14), 0);
    EXPECT_EQ(header[16], 0x10);
    EXPECT_EQ(header[17], 0x01);
    EXPECT_EQ(header[40], 0x04);
    EXPECT_EQ(header[43], 0x01);
    EXPECT_EQ(CodecStream::ReadG729Header(header.data(), 44), 0x01020304);

    struct Case
    {
        uint8_t byte16;
        uint8_t byte17;
        bool accepted;
    };
    // In these cases either byte 16 or byte 17 being non-zero is enough for the header to be read,
    // while both being zero gives -1.
    for (const Case &c : {Case{0x10, 0x00, true}, Case{0x00, 0x01, true}, Case{0x00, 0x00, false}}) {
        header[16] = c.byte16;
        header[17] = c.byte17;
        EXPECT_EQ(CodecStream::ReadG729Header(header.data(), 44) != -1, c.accepted)
            << int(c.byte16) << " " << int(c.byte17);
    }
    // Byte 17 is restored so that each later -1 comes only from its own change: a length of 43,
    // then a changed byte 3.
    header[17] = 0x01;
    EXPECT_EQ(CodecStream::ReadG729Header(header.data(), 43), -1) << "short";
    header[3] = 'X';
    EXPECT_EQ(CodecStream::ReadG729Header(header.data(), 44), -1) << "other tag";

    std::array<uint8_t, 3> block{};
    // A block header takes 3 bytes. The call returns the count written, or 0 when the room is
    // shorter.
    EXPECT_EQ(CodecStream::WriteBlockHeader(block.data(), 2), 0);
    EXPECT_EQ(CodecStream::WriteBlockHeader(block.data(), 3), 3);
    EXPECT_EQ(block, (std::array<uint8_t, 3>{0x6B, 0x21, 0x64}));
}

// A minute of speech fed and taken in random pieces codes as the codec does frame by frame.
TEST(CodecStream, RoundTripOfAMinuteEqualsTheCodec)
{
    const std::vector<int16_t> &speech = g729_oracle::MinuteOfSpeech();
    if (speech.empty())
        GTEST_SKIP() << "espeak-ng or sox missing";

    // The reference calls the codec entries directly. Each 80 samples encode to exactly 10 bytes,
    // and each frame is decoded right away, so the expected samples follow the same frame order. A
    // trailing run of fewer than 80 samples is not coded, which matches the stream holding it
    // back.
    G729EncoderIo create{};
    const int16_t off = 0;
    create.input = &off;
    ASSERT_EQ(G729EncoderOp(nullptr, G729Create, &create, nullptr), 0);
    void *encoder = create.output;
    G729DecoderIo createDecoder{};
    ASSERT_EQ(G729DecoderOp(nullptr, G729Create, &createDecoder, nullptr), 0);
    void *decoder = createDecoder.output;
    std::vector<uint8_t> expectedBytes;
    std::vector<int16_t> expectedSamples;
    for (size_t at = 0; at + 80 <= speech.size(); at += 80) {
        uint8_t frame[10];
        G729EncoderIo io{speech.data() + at, frame, 0, 0};
        ASSERT_EQ(G729EncoderOp(encoder, G729OneFrame, &io, nullptr), 0);
        ASSERT_EQ(io.byteCount, 10);
        expectedBytes.insert(expectedBytes.end(), frame, frame + 10);
        int16_t samples[80];
        G729DecoderIo dio{samples, frame, 10, 0, 0};
        ASSERT_EQ(G729DecoderOp(decoder, G729OneFrame, &dio, nullptr), 0);
        expectedSamples.insert(expectedSamples.end(), samples, samples + 80);
    }
    G729EncoderOp(encoder, G729Free, nullptr, nullptr);
    G729DecoderOp(decoder, G729Free, nullptr, nullptr);

    CodecStream stream;
    std::mt19937 random(45);
    std::vector<uint8_t> bytes;
    // Sample pieces of 1 to 500 alternate with takes of 1 to 60 bytes, and then the rest is
    // drained. Equality with the frame-by-frame bytes needs the held samples and the waiting bytes
    // to carry across calls.
    for (size_t at = 0; at < speech.size();) {
        const size_t piece = std::min<size_t>(random() % 500 + 1, speech.size() - at);
        stream.EncodeSamples(speech.data() + at, static_cast<int32_t>(piece));
        at += piece;
        std::vector<uint8_t> taken(random() % 60 + 1);
        taken.resize(static_cast<size_t>(
            stream.TakeEncoded(taken.data(), static_cast<int32_t>(taken.size()))));
        bytes.insert(bytes.end(), taken.begin(), taken.end());
    }
    std::vector<uint8_t> rest(static_cast<size_t>(stream.EncodedWaiting()));
    stream.TakeEncoded(rest.data(), static_cast<int32_t>(rest.size()));
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    ASSERT_EQ(bytes, expectedBytes);

    std::vector<int16_t> samples;
    for (size_t at = 0; at < bytes.size();) {
        // Byte pieces are multiples of 10, from 10 to 80, so no frame is ever split. DecodeBytes
        // drops an incomplete tail, so a split frame would be lost.
        const size_t piece = std::min<size_t>((random() % 8 + 1) * 10, bytes.size() - at);
        stream.DecodeBytes(bytes.data() + at, static_cast<int32_t>(piece));
        at += piece;
        std::vector<int16_t> taken(random() % 700 + 1);
        taken.resize(static_cast<size_t>(
            stream.TakeDecoded(taken.data(), static_cast<int32_t>(taken.size()))));
        samples.insert(samples.end(), taken.begin(), taken.end());
    }
    std::vector<int16_t> tail(static_cast<size_t>(stream.DecodedWaiting()));
    stream.TakeDecoded(tail.data(), static_cast<int32_t>(tail.size()));
    samples.insert(samples.end(), tail.begin(), tail.end());
    EXPECT_EQ(samples, expectedSamples);
}

} // namespace
