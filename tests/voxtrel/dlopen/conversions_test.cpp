/*
 * Loads the library at run time and calls its exported C entry points through function pointers
 * cast to these signatures. The tests check that only the C names are exported, that the A-law
 * conversions do nothing until the readiness flag is set, and that bad input returns 0. They also
 * check buffer volume scaling and the frequency estimate of an encoded tone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/voxtrel/dlopen/library_loader.h"

namespace {

using EnableSoftWare = int(int);
using Alaw2Linear = int(const char *, int, short *);
using Linear2Alaw = int(short *, int, char *);
using SetBufVolume = int(char *, int, int);
using SetBufVolume2 = int(char *, int, float);
using GetSigFreq = int(const char *, int);

class DlopenConversions : public ::testing::Test {
protected:
    // If the library fails to load, the test body is skipped and the loader's error text is
    // printed.
    void SetUp() override { ASSERT_TRUE(m_library.Loaded()) << dlerror(); }
    LoadedVoxtrel m_library;
};

TEST_F(DlopenConversions, InternalNamesStayHidden)
{
    EXPECT_NE(m_library.Symbol("TV_ALaw2Linear"), nullptr);
    // Mangled C++ names of the internal routines must not resolve.
    EXPECT_EQ(m_library.Symbol("_ZN7voxtrel12AlawToLinearEh"), nullptr);
    EXPECT_EQ(m_library.Symbol("_ZN7voxtrel3FftEPfS0_ib"), nullptr);
}

TEST_F(DlopenConversions, ConversionsFollowTheReadinessFlag)
{
    auto enable = m_library.Get<EnableSoftWare>("TV_EnableSoftWare");
    auto decode = m_library.Get<Alaw2Linear>("TV_ALaw2Linear");
    auto encode = m_library.Get<Linear2Alaw>("TV_Linear2ALaw");
    ASSERT_TRUE(enable && decode && encode);

    char alaw[2] = {static_cast<char>(0x55), static_cast<char>(0xD5)};
    short pcm[2] = {99, 99};
    // While disabled, decode returns 0 and leaves the output untouched, so it stays 99.
    EXPECT_EQ(enable(0), 0);
    EXPECT_EQ(decode(alaw, 2, pcm), 0);
    EXPECT_EQ(pcm[0], 99);

    EXPECT_EQ(enable(1), 1);
    EXPECT_EQ(decode(alaw, 2, pcm), 1);
    EXPECT_EQ(pcm[0], -8);
    EXPECT_EQ(pcm[1], 8);
    short samples[2] = {32767, -32768};
    char bytes[2] = {};
    EXPECT_EQ(encode(samples, 2, bytes), 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xAA);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x2A);
    // A negative count and a null input both return 0.
    EXPECT_EQ(encode(samples, -1, bytes), 0);
    EXPECT_EQ(decode(nullptr, 2, pcm), 0);
}

TEST_F(DlopenConversions, BufferVolumeAndSignalFrequency)
{
    auto volume = m_library.Get<SetBufVolume>("TV_SetBufVolume");
    auto volume2 = m_library.Get<SetBufVolume2>("TV_SetBufVolume2");
    auto frequency = m_library.Get<GetSigFreq>("VS_GetSigFreq");
    auto encode = m_library.Get<Linear2Alaw>("TV_Linear2ALaw");
    auto enable = m_library.Get<EnableSoftWare>("TV_EnableSoftWare");
    ASSERT_TRUE(volume && volume2 && frequency && encode && enable);

    // The buffer holds every one of the 256 codes once.
    std::vector<char> codes(256);
    for (int code = 0; code < 256; ++code)
        codes[code] = static_cast<char>(code);
    std::vector<char> scaled = codes;
    // A volume of 100 leaves every code unchanged.
    EXPECT_EQ(volume(scaled.data(), 256, 100), 1);
    EXPECT_EQ(scaled, codes);
    // A factor of 0.0 maps every code to the single byte 0xD5.
    EXPECT_EQ(volume2(scaled.data(), 256, 0.0f), 1);
    for (char code : scaled)
        EXPECT_EQ(static_cast<unsigned char>(code), 0xD5);
    EXPECT_EQ(volume(nullptr, 4, 50), 0);

    // The encoder below is gated by the readiness flag.
    enable(1);
    std::vector<short> tone(2048);
    for (size_t index = 0; index < tone.size(); ++index)
        tone[index] = static_cast<short>(16000.0 * std::sin(2.0 * M_PI * 697.0 * index / 8000.0));
    std::vector<char> alaw(tone.size());
    ASSERT_EQ(encode(tone.data(), 2048, alaw.data()), 1);
    // The estimate is pinned at exactly 695, not the tone's 697 Hz. Buffers of 15 or 0 samples
    // return 0.
    EXPECT_EQ(frequency(alaw.data(), 2048), 695);
    EXPECT_EQ(frequency(alaw.data(), 15), 0);
    EXPECT_EQ(frequency(alaw.data(), 0), 0);
}

} // namespace
