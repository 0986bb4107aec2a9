/*
 * Drives the TV_ play exports against the library's shared mixer with software mode forced on. It
 * checks result codes, free-space reports, volume read-back, group and play-buffer gains, and the
 * refusal of bad input. Each test keeps the ids it opens so TearDown can stop them. TearDown then
 * restores both volumes and the saved ready flag, because the mixer and its settings outlive any
 * one test. Output is pulled by hand, one 64-byte block at a time, so each check sees only the
 * data written just before it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/voxtrel/audio/guarded_bytes.h"
#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/codecs/g711.h"

namespace {

using voxtrel::LinearToAlaw;
using Bytes = std::vector<char>;

// The play exports on the library's own mixer, with no box: nothing plays
// the streams but the blocks a test asks for.
class PlayExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved so TearDown can undo the TV_EnableSoftWare call made here and the one made in the
        // not-ready test.
        m_readyBefore = voxtrel::SoftReadyFlag().load();
        TV_EnableSoftWare(1);
    }
    void TearDown() override
    {
        // Only ids passed to Keep are stopped; streams a test has already removed are not kept.
        for (int id : m_streams)
            TV_StopPlayBuf(id);
        // Target 0 is set to 200, which reads back as 100. Target 2 is set to 100, an output gain
        // of 1.
        TV_SetVolume(200, 0);
        TV_SetVolume(100, 2);
        voxtrel::SoftReadyFlag().store(m_readyBefore);
    }
    int Keep(int id)
    {
        m_streams.push_back(id);
        return id;
    }
    int Write(int size, int id)
    {
        // Fills size bytes with the A-law code of 4000, the value Scaled starts from.
        Bytes data(static_cast<size_t>(size), static_cast<char>(LinearToAlaw(4000)));
        return TV_WritePlayBuf(data.data(), size, id);
    }
    uint8_t FirstMixed()
    {
        uint8_t block[64];
        int32_t length = 64;
        // The block length the mixer reports is ignored; only the first byte is compared.
        voxtrel::Manager().Mixer().FillBlock(block, length);
        return block[0];
    }
    uint8_t Scaled(float gain)
    {
        // Builds the expected byte the way the mixer would: decode the A-law of 4000, scale it,
        // truncate to int16 and re-encode.
        return LinearToAlaw(
            static_cast<int16_t>(voxtrel::AlawToLinear(LinearToAlaw(4000)) * gain));
    }

    std::vector<int> m_streams;
    int32_t m_readyBefore = 0;
};

TEST_F(PlayExports, WriteNeedsRoomForTheDataAndTwoBytes)
{
    struct Case {
        int size;
        int result;
    };
    // A stream made with n bytes reports n - 1 free. With 101 there are 100 free and a 100-byte
    // write fails with -2; with 102 there are 101 free and it succeeds with 2.
    for (Case room : {Case{101, -2}, Case{102, 2}}) {
        int id = Keep(TV_InitPlayOfSize(room.size));
        ASSERT_GT(id, 0);
        EXPECT_EQ(TV_GetRestBufferSize(id), room.size - 1);
        EXPECT_EQ(Write(100, id), room.result) << room.size << " free";
    }
    int id = Keep(TV_InitPlay());
    EXPECT_EQ(TV_GetRestBufferSize(id), 1498);
    // A zero-length write and stream id 0 are both refused with -1.
    EXPECT_EQ(Write(0, id), -1);
    EXPECT_EQ(Write(10, 0), -1);
}

TEST_F(PlayExports, ResetRemovesTheStreamLikeStop)
{
    int reset = TV_InitPlay();
    int stopped = TV_InitPlay();
    // Both calls report 1, and afterwards writes to either id fail. Neither id is kept, because
    // both are already gone.
    EXPECT_EQ(TV_ResetPlayBuf(reset), 1);
    EXPECT_EQ(TV_StopPlayBuf(stopped), 1);
    EXPECT_EQ(Write(10, reset), -1);
    EXPECT_EQ(Write(10, stopped), -1);
    // A second reset of the removed id gives 0, and UnInit of -1 gives -1.
    EXPECT_EQ(TV_ResetPlayBuf(reset), 0);
    EXPECT_EQ(TV_UnInitPlay(-1), -1);
    EXPECT_EQ(TV_GetRestBufferSize(reset), 0);
}

TEST_F(PlayExports, VolumesReadBackAsTheyAreKept)
{
    struct Case {
        int percent;
        int target;
        int readBack;
    };
    // Target 0 reads 100 back as 50 and 400 as 100. Target 2 keeps whole multiples of 100 clamped
    // to 0..500, so 150 reads 100, 900 reads 500 and -4 reads 0.
    const Case cases[] = {
        {100, 0, 50}, {150, 2, 100}, {900, 2, 500}, {-4, 2, 0}, {400, 0, 100}, {200, 2, 200},
    };
    for (const Case &volume : cases) {
        EXPECT_EQ(TV_SetVolume(volume.percent, volume.target), 1);
        EXPECT_EQ(TV_GetVolume(volume.target), volume.readBack)
            << volume.percent << " on target " << volume.target;
    }
    EXPECT_EQ(TV_GetVolume(7), 200) << "other targets read the output volume";
    // Target 9 is accepted with 1, yet target 0 still reads the 100 left by the 400 case.
    EXPECT_EQ(TV_SetVolume(80, 9), 1);
    EXPECT_EQ(TV_GetVolume(0), 100) << "an unknown target changes nothing";
}

TEST_F(PlayExports, PlayBufferGainReachesTheLastStreamAndLaterOnes)
{
    int first = Keep(TV_InitPlay());
    // Set after the first stream exists: 100 on target 0 halves that stream and also one opened
    // later.
    TV_SetVolume(100, 0);
    ASSERT_EQ(Write(10, first), 2);
    EXPECT_EQ(FirstMixed(), Scaled(0.5f));
    int later = Keep(TV_InitPlay());
    ASSERT_EQ(Write(10, later), 2);
    EXPECT_EQ(FirstMixed(), Scaled(0.5f));
}

TEST_F(PlayExports, GroupVolumeReachesStreamsPutIntoTheGroupLater)
{
    int early = Keep(TV_InitPlay());
    EXPECT_EQ(TV_SetPlayGroupID(early, 3), 1);
    // The group goes in bits 16 and up of the target. With none given it is group 0, so early,
    // which is in group 3, keeps its full level.
    EXPECT_EQ(TV_SetVolume(80, 5), 1);
    ASSERT_EQ(Write(10, early), 2);
    EXPECT_EQ(FirstMixed(), LinearToAlaw(4000)) << "group 0 changes nothing";

    // 5 + (3 << 16) names group 3, and 80 becomes a gain of 0.8.
    EXPECT_EQ(TV_SetVolume(80, 5 + (3 << 16)), 1);
    ASSERT_EQ(Write(10, early), 2);
    EXPECT_EQ(FirstMixed(), Scaled(0.8f));

    // The previous block consumed early's data, so this block holds only later's bytes, scaled by
    // the gain set for group 3 before later joined it.
    int later = Keep(TV_InitPlay());
    EXPECT_EQ(TV_SetPlayGroupID(later, 3), 1);
    EXPECT_EQ(TV_GetPlayGroupID(later), 3);
    ASSERT_EQ(Write(10, later), 2);
    EXPECT_EQ(FirstMixed(), Scaled(0.8f));
    // An unknown id reads group 0, and setting its group returns 0.
    EXPECT_EQ(TV_GetPlayGroupID(later + 1000), 0);
    EXPECT_EQ(TV_SetPlayGroupID(later + 1000, 3), 0);
}

TEST_F(PlayExports, BadSizesAndFormatsAreRefused)
{
    char byte = 0;
    // Null data, zero or negative sizes, and a ring size of zero or INT_MAX are all refused with
    // -1.
    EXPECT_EQ(TV_StartPlayBuf(nullptr, 10, 0, nullptr, 0), -1);
    EXPECT_EQ(TV_StartPlayBuf(&byte, 0, 0, nullptr, 0), -1);
    EXPECT_EQ(TV_StartPlayBuf(&byte, -1, 0, nullptr, 0), -1);
    EXPECT_EQ(TV_InitPlayOfSize(0), -1);
    EXPECT_EQ(TV_InitPlayOfSize(INT_MAX), -1);

    int id = Keep(TV_InitPlay());
    EXPECT_EQ(TV_WritePlayBuf(nullptr, 10, id), -1);
    EXPECT_EQ(TV_WritePlayBuf(&byte, -1, id), -1);
    EXPECT_EQ(TV_WritePlayBuf(&byte, 0, id), -1);
    // Refused before a byte is read: the scratch would overflow.
    EXPECT_EQ(TV_WritePlayBuf(&byte, INT_MAX / 3 + 1, id), -1);

    EXPECT_EQ(TV_SetPlayDataFormat(nullptr, id), -1);
    // The 4-bit record with tag 0x11 is refused. The 16-bit mono PCM record is accepted even when
    // it ends at the guard page, so the call reads no further than the structure.
    WAVEFORMATEX adpcm{0x11, 1, 8000, 4055, 256, 4, 65};
    EXPECT_EQ(TV_SetPlayDataFormat(&adpcm, id), -1);
    WAVEFORMATEX pcm{1, 1, 8000, 16000, 2, 16, 0};
    GuardedBytes record(&pcm, sizeof(pcm));
    EXPECT_EQ(TV_SetPlayDataFormat(record.As<WAVEFORMATEX>(), id), 1);
    EXPECT_EQ(TV_SetPlayDataFormat(&pcm, id + 1000), 0);

    // Three 16-bit samples at the end of the caller's memory, one odd byte.
    int16_t samples[3] = {1000, -1000, 8000};
    std::vector<char> data(7, 0);
    std::memcpy(data.data(), samples, 6);
    GuardedBytes guarded(data.data(), data.size());
    // Seven bytes hold three whole samples and one odd byte. The write succeeds without touching
    // the byte after the seventh, and free space drops by 3, one byte per sample.
    EXPECT_EQ(TV_WritePlayBuf(guarded.As<char>(), 7, id), 2);
    int position[2] = {};
    EXPECT_EQ(TV_GetRestBufferSize(id), 1498 - 3);
    // The state call needs a position array; given null it returns 0.
    EXPECT_EQ(TV_GetPlayDeviceState(position, id), 1);
    EXPECT_EQ(TV_GetPlayDeviceState(nullptr, id), 0);
}

TEST_F(PlayExports, NotReadyRefusesWithItsResult)
{
    int id = Keep(TV_InitPlay());
    // With readiness cleared, each play call tried here fails and free space reads 0, while
    // TV_SetVolume still returns 1.
    TV_EnableSoftWare(0);
    char byte = 0;
    EXPECT_EQ(TV_InitPlay(), -1);
    EXPECT_EQ(TV_InitPlayOfSize(10), -1);
    EXPECT_EQ(TV_StartPlayBuf(&byte, 1, 0, nullptr, 0), -1);
    EXPECT_EQ(TV_WritePlayBuf(&byte, 1, id), -1);
    EXPECT_EQ(TV_GetRestBufferSize(id), 0);
    EXPECT_EQ(TV_SetVolume(100, 2), 1);
}

} // namespace
