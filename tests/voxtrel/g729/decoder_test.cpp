// The decoder's handling of lost and malformed frames.

#include "voxtrel/codecs/g729/bit_packing.h"
#include "voxtrel/codecs/g729/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

using namespace voxtrel::g729;

using Samples = std::array<Word16, FrameLength>;

// Speech frames of random parameters with a correct parity bit.
std::vector<std::array<uint8_t, 10>> RandomSpeechFrames(int count, unsigned seed)
{
    static const int widths[SpeechParameterCount] = {8, 10, 8, 1, 13, 4, 7, 5, 13, 4, 7};
    std::mt19937 random(seed);
    std::vector<std::array<uint8_t, 10>> frames(static_cast<size_t>(count));
    for (auto &frame : frames) {
        Word16 parameters[SpeechParameterCount];
        for (int p = 0; p < SpeechParameterCount; ++p)
            parameters[p] = static_cast<Word16>(random() & ((1u << widths[p]) - 1));
        parameters[3] = Parity_Pitch(parameters[2]);
        PackFrame(SpeechFrame, parameters, frame.data());
    }
    return frames;
}

// Decodes the speech frames, then one more frame given by the callback, then speech again.
template <typename LastFrame>
std::vector<Word16> DecodeWithOneOddFrame(LastFrame oddFrame)
{
    const auto frames = RandomSpeechFrames(12, 5);
    DecoderState state;
    ResetDecoder(state);
    std::vector<Word16> output;
    Samples samples;
    for (int i = 0; i < 6; ++i) {
        DecodeFrame(state, frames[static_cast<size_t>(i)].data(), 10, false, samples.data());
        output.insert(output.end(), samples.begin(), samples.end());
    }
    EXPECT_EQ(oddFrame(state, samples.data()), SpeechFrame);
    output.insert(output.end(), samples.begin(), samples.end());
    for (int i = 6; i < 12; ++i) {
        DecodeFrame(state, frames[static_cast<size_t>(i)].data(), 10, false, samples.data());
        output.insert(output.end(), samples.begin(), samples.end());
    }
    return output;
}

TEST(G729Decoder, ErasedFrameIsConcealedWhateverItsBytesHold)
{
    const auto reference = DecodeWithOneOddFrame([](DecoderState &state, Word16 *samples) {
        const uint8_t zeros[10] = {};
        return DecodeFrame(state, zeros, 10, true, samples);
    });
    const auto withBytes = DecodeWithOneOddFrame([](DecoderState &state, Word16 *samples) {
        const auto other = RandomSpeechFrames(1, 99);
        return DecodeFrame(state, other[0].data(), 10, true, samples);
    });
    EXPECT_EQ(reference, withBytes);
    // The concealed frame continues the speech: not silence, not a copy of the previous frame.
    const auto concealed = reference.begin() + 6 * FrameLength;
    EXPECT_TRUE(std::any_of(concealed, concealed + FrameLength, [](Word16 v) { return v != 0; }));
    EXPECT_FALSE(std::equal(concealed, concealed + FrameLength, concealed - FrameLength));

    const auto decoded = DecodeWithOneOddFrame([](DecoderState &state, Word16 *samples) {
        const auto other = RandomSpeechFrames(1, 99);
        return DecodeFrame(state, other[0].data(), 10, false, samples);
    });
    EXPECT_NE(reference, decoded);
}

// Byte counts other than 10 are lost frames; the bytes past the count, and those before it,
// change nothing.
TEST(G729Decoder, MalformedByteCountsAreConcealedWithoutReadingThem)
{
    const auto erased = DecodeWithOneOddFrame([](DecoderState &state, Word16 *samples) {
        return DecodeFrame(state, nullptr, 0, true, samples);
    });
    for (const int32_t count : {3, 11, -1, 1, 9}) {
        for (const uint8_t fill : {0x00, 0x5a, 0xff}) {
            const auto output = DecodeWithOneOddFrame([&](DecoderState &state, Word16 *samples) {
                std::vector<uint8_t> bytes(16, fill);
                return DecodeFrame(state, bytes.data(), count, false, samples);
            });
            EXPECT_EQ(output, erased) << "count " << count << " fill " << int(fill);
        }
    }
    const auto missing = DecodeWithOneOddFrame([](DecoderState &state, Word16 *samples) {
        return DecodeFrame(state, nullptr, 10, false, samples);
    });
    EXPECT_EQ(missing, erased);
}

// A parity error conceals the first sub-frame's pitch only: the output differs from the
// clean decoding but stays close to it.
TEST(G729Decoder, ParityErrorRepeatsThePreviousPitchDelay)
{
    const auto clean = DecodeWithOneOddFrame([](DecoderState &state, Word16 *samples) {
        const auto frame = RandomSpeechFrames(1, 7);
        return DecodeFrame(state, frame[0].data(), 10, false, samples);
    });
    const auto flipped = DecodeWithOneOddFrame([](DecoderState &state, Word16 *samples) {
        auto frame = RandomSpeechFrames(1, 7);
        frame[0][3] ^= 0x20; // the parity bit
        return DecodeFrame(state, frame[0].data(), 10, false, samples);
    });
    EXPECT_NE(clean, flipped);
    EXPECT_TRUE(std::equal(clean.begin(), clean.begin() + 6 * FrameLength, flipped.begin()));
}

} // namespace
