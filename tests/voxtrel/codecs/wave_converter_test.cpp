// The converter seam under the format converter: room, held output and clipping.

#include "voxtrel/codecs/g711.h"
#include "voxtrel/codecs/wave_converter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace voxtrel;

TEST(WaveConverter, NeverWritesPastTheRoomAndKeepsTheRest)
{
    WaveFormat alaw = PcmFormat(8000, 1);
    alaw.formatTag = WaveTagAlaw;
    alaw.bitsPerSample = 8;
    auto converter = WaveConverter::Create(PcmFormat(8000, 1), alaw);
    ASSERT_TRUE(converter);
    const int16_t samples[10] = {0, 100, -100, 1000, -1000, 5000, -5000, 20000, -20000, 32767};
    std::vector<uint8_t> output(12, 0xEE);
    auto result = converter->Convert(reinterpret_cast<const uint8_t *>(samples), 21,
                                     output.data(), 3);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->used, 20u) << "whole samples only";
    EXPECT_EQ(result->made, 3u);
    EXPECT_EQ(output[3], 0xEE);
    EXPECT_EQ(converter->OutputBound(0), 7u);
    result = converter->Convert(nullptr, 0, output.data() + 3, 9);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->made, 7u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(output[i], LinearToAlaw(samples[i])) << i;
}

// A full-scale square wave overshoots at its edges after a rate change: the overshoot clips
// at the 16-bit limits instead of wrapping to the other sign.
TEST(WaveConverter, RateChangeClipsInsteadOfWrapping)
{
    auto converter = WaveConverter::Create(PcmFormat(44100, 1), PcmFormat(8000, 1));
    ASSERT_TRUE(converter);
    std::vector<int16_t> square(44100);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 441) % 2 == 0 ? 32767 : -32768;
    std::vector<int16_t> out(square.size());
    const auto result = converter->Convert(reinterpret_cast<const uint8_t *>(square.data()),
                                           square.size() * 2,
                                           reinterpret_cast<uint8_t *>(out.data()),
                                           out.size() * 2);
    ASSERT_TRUE(result);
    out.resize(result->made / 2);
    ASSERT_GT(out.size(), 7000u);
    int clipped = 0;
    for (size_t k = 0; k < out.size(); ++k) {
        // A period is 882 input samples, 160 output samples.
        const size_t phase = k % 160;
        if (phase < 5 || (phase > 75 && phase < 85) || phase > 155)
            continue; // near an edge
        const bool high = phase < 80;
        EXPECT_EQ(out[k] > 0, high) << k;
        clipped += std::abs(out[k]) >= 32767;
    }
    EXPECT_GT(clipped, 0);
}

} // namespace
