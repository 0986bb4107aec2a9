/*
 * Checks that G.729 frames pack to bytes and unpack to parameters. Random parameters round-trip
 * for each frame type's field widths, the first fields take the first bits most significant first,
 * and other byte counts or frame types are refused. Frames from bcg729's encoder on part of the
 * minute of speech must unpack and repack to the same bytes, and the pitch parity bit must depend
 * on exactly the six top bits of the pitch index.
 */
#include "tests/voxtrel/g729/g729_oracle.h"
#include "voxtrel/codecs/g729/bit_packing.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace voxtrel::g729;
using voxtrel::g729_oracle::BcgEncode;
using voxtrel::g729_oracle::MinuteOfSpeech;

struct FrameLayout
{
    // Speech frames take 11 fields totalling 80 bits in 10 bytes. Silence descriptions take 15
    // bits in 2 bytes. Untransmitted frames have no bytes.
    int frameType;
    int byteCount;
    std::vector<int> widths;
};

TEST(G729BitPacking, PackAndUnpackAreInversesForEveryFrameType)
{
    const FrameLayout layouts[] = {
        {SpeechFrame, 10, {8, 10, 8, 1, 13, 4, 7, 5, 13, 4, 7}},
        {SilenceFrame, 2, {1, 5, 4, 5}},
        {UntransmittedFrame, 0, {}},
    };
    // A fixed seed makes every run draw the same parameters.
    std::mt19937 random(729);
    for (const FrameLayout &layout : layouts) {
        for (int round = 0; round < 500; ++round) {
            Word16 parameters[SpeechParameterCount] = {};
            for (size_t p = 0; p < layout.widths.size(); ++p)
                parameters[p] = static_cast<Word16>(random() & ((1u << layout.widths[p]) - 1));
            uint8_t bytes[MaximumFrameBytes] = {};
            ASSERT_EQ(PackFrame(layout.frameType, parameters, bytes), layout.byteCount);
            if (layout.frameType == SilenceFrame) {
                // 15 bits fill 2 bytes with one bit to spare, and that last bit must be zero.
                EXPECT_EQ(bytes[1] & 1, 0) << "the silence description ends with a 0 bit";
            }
            Word16 back[SpeechParameterCount] = {};
            ASSERT_EQ(UnpackFrame(bytes, layout.byteCount, back), layout.frameType);
            for (size_t p = 0; p < layout.widths.size(); ++p)
                ASSERT_EQ(back[p], parameters[p]) << "type " << layout.frameType << " parameter " << p;
        }
    }
}

TEST(G729BitPacking, FirstParameterTakesTheFirstBitsMostSignificantFirst)
{
    // 0x81 fills byte 0. The 10-bit 0x3ff fills byte 1 and the top two bits of byte 2. The 1 in
    // the fourth field is the parity bit at bit 8 + 10 + 8 = 26. The last 7-bit field lands in the
    // low bits of byte 9.
    Word16 parameters[SpeechParameterCount] = {0x81, 0x3ff, 0, 1, 0, 0, 0, 0, 0, 0, 0x41};
    uint8_t bytes[MaximumFrameBytes] = {};
    PackFrame(SpeechFrame, parameters, bytes);
    EXPECT_EQ(bytes[0], 0x81);
    EXPECT_EQ(bytes[1], 0xff);
    EXPECT_EQ(bytes[2], 0xc0);
    EXPECT_EQ(bytes[3], 0x20); // bit 26: the parity bit after the 8-bit pitch index
    EXPECT_EQ(bytes[4], 0x00);
    EXPECT_EQ(bytes[9], 0x41);
}

TEST(G729BitPacking, OtherByteCountsAreRefusedWithoutReading)
{
    for (const int32_t count : {-1, 1, 3, 9, 11, 80}) {
        Word16 parameters[SpeechParameterCount] = {};
        // A null buffer passes only because the count is rejected before any byte is read.
        EXPECT_EQ(UnpackFrame(nullptr, count, parameters), -1) << count;
    }
    Word16 parameters[SpeechParameterCount] = {};
    uint8_t bytes[MaximumFrameBytes] = {};
    // 3 is none of the frame types, so packing must fail with -1.
    EXPECT_EQ(PackFrame(3, parameters, bytes), -1);
}

// bcg729's speech and silence-description frames read back and repack to the same bytes.
TEST(G729BitPacking, Bcg729FramesRepackToTheSameBytes)
{
    const std::vector<int16_t> &speech = MinuteOfSpeech();
    ASSERT_FALSE(speech.empty()) << "espeak-ng or sox missing";
    // Ten seconds at 8000 samples per second.
    const std::vector<int16_t> part(speech.begin(), speech.begin() + 8000 * 10);
    // Indexed by byte count, which is at most 10 here.
    int counts[11] = {};
    for (const bool voiceActivity : {false, true}) {
        for (const auto &frame : BcgEncode(part, voiceActivity)) {
            const auto count = static_cast<int32_t>(frame.bytes.size());
            ++counts[count];
            Word16 parameters[SpeechParameterCount] = {};
            const int type = UnpackFrame(frame.bytes.data(), count, parameters);
            ASSERT_NE(type, -1) << count;
            uint8_t bytes[MaximumFrameBytes] = {};
            ASSERT_EQ(PackFrame(type, parameters, bytes), count);
            EXPECT_TRUE(std::equal(bytes, bytes + count, frame.bytes.begin()));
            if (type == SpeechFrame) {
                // Field 2 is the pitch index and field 3 its parity bit, so bcg729's frames must
                // pass the parity check.
                EXPECT_EQ(Check_Parity_Pitch(parameters[2], parameters[3]), 0);
            }
        }
    }
    EXPECT_GT(counts[10], 0);
    EXPECT_GT(counts[2], 0) << "espeak-ng's pauses give silence descriptions";
}

TEST(G729BitPacking, ParityCoversTheSixMostSignificantPitchBits)
{
    for (Word16 index = 0; index < 256; ++index) {
        const Word16 parity = Parity_Pitch(index);
        EXPECT_EQ(Check_Parity_Pitch(index, parity), 0);
        EXPECT_EQ(Check_Parity_Pitch(index, static_cast<Word16>(parity ^ 1)), 1);
        // Flipping bit 0 or 1 of the index must leave the parity unchanged, and flipping any of
        // bits 2 to 7 must change it.
        EXPECT_EQ(Parity_Pitch(static_cast<Word16>(index ^ 1)), parity) << "bit 0 is not covered";
        EXPECT_EQ(Parity_Pitch(static_cast<Word16>(index ^ 2)), parity) << "bit 1 is not covered";
        for (int bit = 2; bit < 8; ++bit)
            EXPECT_NE(Parity_Pitch(static_cast<Word16>(index ^ (1 << bit))), parity) << bit;
    }
}

} // namespace
