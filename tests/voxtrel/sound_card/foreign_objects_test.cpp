// The bridges with shared objects that someone made before them, open to every user: the
// bridges neither use nor write them, so no one else hears the call or plays onto the line.

#include <gtest/gtest.h>

#include "tests/voxtrel/objects_made_before.h"
#include "tests/voxtrel/sound_card/driver_side.h"
#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/audio/sound_card.h"
#include "voxtrel/audio/sound_card_record_bridge.h"

namespace {

using namespace made_before;
using namespace voxtrel::audio;

constexpr uint32_t kStreamId = 0x1a;

struct Case {
    const char *name;
    bool play;
    // Which of the stream's objects was there before.
    Kind kind;
};

// The bridge of one side, play or record.
class BridgeOfOneSide : public ::testing::Test {
protected:
    virtual bool Play() const = 0;
    void TearDown() override
    {
        m_playBridge.Stop();
        m_recordBridge.Start(false);
    }
    void StartBridge()
    {
        if (Play())
            EXPECT_EQ(m_playBridge.Start(), 1);
        else
            m_recordBridge.Start(true);
    }
    // Runs the bridge for a few blocks; the streams it has then.
    size_t RunBridge()
    {
        std::vector<int16_t> block(64, 1000);
        for (int i = 0; i < 4; ++i) {
            if (Play())
                m_playBridge.Poll();
            else
                m_recordBridge.Feed(block.data(), static_cast<int32_t>(block.size()));
        }
        return Play() ? m_playBridge.StreamCount() : m_recordBridge.StreamCount();
    }

    PlayMixer m_mixer;
    PlayMixerPort m_port{m_mixer};
    SoundCardPlayBridge m_playBridge{m_port};
    SoundCardRecordBridge m_recordBridge;
};

class ForeignControl : public BridgeOfOneSide, public ::testing::WithParamInterface<bool> {
protected:
    bool Play() const override { return GetParam(); }
};

class ForeignObjects : public BridgeOfOneSide, public ::testing::WithParamInterface<Case> {
protected:
    bool Play() const override { return GetParam().play; }
};

TEST_P(ForeignControl, AControlSectionOpenToOthersIsNeitherUsedNorWritten)
{
    MadeBefore control(Kind::SharedMemory, Before::OpenToOthers,
                       Play() ? kPlayControlName : kRecordControlName, kControlBytes);
    ASSERT_TRUE(control.Made());
    StartBridge();
    EXPECT_EQ(RunBridge(), 0u);
    EXPECT_TRUE(control.Untouched()) << "the slots or the active flag were written";
}

TEST_P(ForeignObjects, AStreamWithAnObjectOpenToOthersIsNotAdded)
{
    const bool play = GetParam().play;
    const Kind kind = GetParam().kind;
    const char *dataPrefix = play ? kPlayDataPrefix : kRecordDataPrefix;
    const char *eventPrefix = play ? kPlayEventPrefix : kRecordEventPrefix;
    const char *prefix = kind == Kind::SharedMemory ? dataPrefix : eventPrefix;
    MadeBefore object(kind, Before::OpenToOthers, StreamObjectName(prefix, kStreamId),
                      play ? kPlayDataBytes : kRecordDataBytes);
    ASSERT_TRUE(object.Made());
    // The control section is private: the driver's side made it.
    DriverSide driver(play);
    StartBridge();
    ASSERT_EQ(driver.Active(), 1u);
    driver.SetWord(0, kStreamId);
    EXPECT_EQ(RunBridge(), 0u);
    EXPECT_EQ(driver.Word(0), 0u) << "the request was handled";
    EXPECT_TRUE(object.Untouched());
}

INSTANTIATE_TEST_SUITE_P(BothBridges, ForeignControl, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "Play" : "Record";
                         });

INSTANTIATE_TEST_SUITE_P(
    BothBridges, ForeignObjects,
    ::testing::Values(Case{"PlayDataSection", true, Kind::SharedMemory},
                      Case{"PlayEvent", true, Kind::Semaphore},
                      Case{"RecordDataSection", false, Kind::SharedMemory},
                      Case{"RecordEvent", false, Kind::Semaphore}),
    [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

} // namespace
