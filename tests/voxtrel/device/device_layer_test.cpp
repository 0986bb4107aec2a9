/*
 * Tests the device layer against an emulated box that runs on the driven test clock. They cover
 * open and close with thread start and join, control writes, unplug and replug, the pacing and
 * retry limit of the play path, and the record path over a long run with faulty reads. The fixture
 * connects the layer to the box before each test and closes it afterwards. Test time passes
 * through TestClock().Advance, so each timing expectation is measured in exact driven
 * milliseconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/voxtrel/device/driven_host.h"
#include "voxtrel/device/device_layer.h"
#include "voxtrel/device/emulator/emulated_box.h"
#include "voxtrel/platform/thread.h"

namespace {

using namespace voxtrel;
using namespace voxtrel::device;

// A status consumer that keeps every report and counts two kinds of report. A removal is a report
// without the present flag that carries at least one failed read. A present report is any report
// with the present flag set.
struct StatusLog {
    std::vector<StatusInfo> infos;
    int removals = 0;
    int presentAgain = 0;

    static void Take(const uint8_t *, const StatusInfo &info, void *user)
    {
        auto *log = static_cast<StatusLog *>(user);
        log->infos.push_back(info);
        // Each comparison is a bool, so each report adds 0 or 1 to each count.
        log->removals += (info.flags & kPresentFlag) == 0 && info.failedReads > 0;
        log->presentAgain += (info.flags & kPresentFlag) != 0;
    }
};

class LayerOnBox : public ::testing::Test {
protected:
    // The transport must be set before OpenLayer, so SetUp hands the emulated box to the layer.
    // TearDown closes the layer whatever state the test left it in.
    void SetUp() override { m_layer.SetTransport(&m_box); }
    void TearDown() override { m_layer.CloseLayer(false); }

    // Opens the box with a status consumer and a record consumer.
    void OpenWithConsumers()
    {
        // The box must be plugged before OpenLayer, which returns 0 on success. The consumers are
        // registered on the opened layer.
        m_box.Plug();
        ASSERT_EQ(m_layer.OpenLayer(nullptr, 0, 0, 0), 0);
        ASSERT_TRUE(m_layer.RegisterStatusConsumer(&StatusLog::Take, &m_status));
        ASSERT_TRUE(m_layer.RegisterRecordConsumer(&TestRecordSink::Take, &m_record));
    }
    int64_t Now() { return TestClock().NowMilliseconds(); }

    // The box is built on the same driven clock as the layer's threads, so its scripted timing and
    // the layer's timing stay in step.
    EmulatedBox m_box{TestClock()};
    DeviceLayer m_layer;
    StatusLog m_status;
    TestRecordSink m_record;
};

TEST_F(LayerOnBox, NoBoxFailsAndStartsNoThread)
{
    int before = platform::RunningThreadCount();
    // The box was never plugged, so the open fails with -3. It must also start no thread, which
    // the thread count taken before and after checks.
    EXPECT_EQ(m_layer.OpenLayer(nullptr, 0, 0, 0), -3);
    EXPECT_EQ(platform::RunningThreadCount(), before);
    EXPECT_FALSE(m_layer.ThreadsRunning());
}

TEST(DeviceLayer, UsbBackendFindsNoBoxHere)
{
    DeviceLayer layer; // the USB transport: no first-family box is attached
    EXPECT_EQ(layer.OpenLayer(nullptr, 0, 0, 0), -3);
}

// Passing a frame buffer to OpenLayer fills it from the box's first status frame. The box logs
// command 0x03 and then 0x01 on open, and 0x02 as the last command on close.
TEST_F(LayerOnBox, OpensReadsStatusAndJoinsItsThreadsOnClose)
{
    m_box.Plug();
    int before = platform::RunningThreadCount();
    uint8_t frame[kStatusFrameLength] = {};
    ASSERT_EQ(m_layer.OpenLayer(frame, 0, 0, 0), 0);
    EXPECT_EQ(m_layer.DeviceType(), 1);
    EXPECT_EQ(frame[3], 0x56);
    EXPECT_EQ(m_layer.WriteControl(0x08), 0);
    EXPECT_EQ(m_box.ControlA(), 0x08);
    auto commands = m_box.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0].bytes, std::vector<uint8_t>{0x03});
    EXPECT_EQ(commands[1].bytes, std::vector<uint8_t>{0x01});
    EXPECT_GT(platform::RunningThreadCount(), before);
    m_layer.CloseLayer(false);
    EXPECT_FALSE(m_layer.ThreadsRunning());
    EXPECT_EQ(m_box.Commands().back().bytes, std::vector<uint8_t>{0x02});
    EXPECT_EQ(platform::RunningThreadCount(), before);
    // After close, WriteControl still returns 0 but reaches nothing, so the box's ControlA keeps
    // the earlier 0x08.
    EXPECT_EQ(m_layer.WriteControl(0x48), 0) << "nothing is written while shut down";
    EXPECT_EQ(m_box.ControlA(), 0x08);
}

// The box is unplugged after 300 ms of playing. Within 50 ms the layer reports exactly one
// removal, pauses both record and play, and notifies the play source with -1. Five more seconds
// unplugged add no second removal. Once the box is plugged in again, the layer opens it a second
// time and the recorder runs again.
TEST_F(LayerOnBox, UnplugReportsRemovalOncePausesAndReopens)
{
    OpenWithConsumers();
    // 8000 bytes are one second of audio at the box rate, so playback is still under way when the
    // unplug comes 300 ms in.
    TestPlaySource source{std::vector<uint8_t>(8000, 0x55), 0, {}};
    ASSERT_TRUE(m_layer.RegisterPlaySource(&TestPlaySource::Fill, &TestPlaySource::Notify,
                                           &source));
    m_layer.KickPlayer();
    TestClock().Advance(300);
    m_box.Unplug();
    TestClock().Advance(50);
    EXPECT_EQ(m_status.removals, 1);
    EXPECT_EQ(m_layer.RecordState(), kPaused);
    EXPECT_EQ(m_layer.PlayState(), kPaused);
    EXPECT_EQ(source.notifications, std::vector<int32_t>{-1});
    TestClock().Advance(5000);
    EXPECT_EQ(m_status.removals, 1);
    m_box.Plug();
    TestClock().Advance(2000);
    EXPECT_GT(m_status.presentAgain, 0);
    EXPECT_EQ(m_status.removals, 1);
    EXPECT_EQ(m_box.OpenCount(), 2);
    EXPECT_EQ(m_layer.RecordState(), kRun) << "a good frame wakes the recorder again";
}

TEST_F(LayerOnBox, PlayBytesReachThePipeInOrderAtTheBoxRate)
{
    OpenWithConsumers();
    m_layer.WriteControl(0x49);
    TestPlaySource source{PatternBytes(16000, 7), 0, {}};
    ASSERT_TRUE(m_layer.RegisterPlaySource(&TestPlaySource::Fill, &TestPlaySource::Notify,
                                           &source));
    // The box refuses the first 6 play blocks. The layer retries them without counting a failure,
    // and all bytes still arrive in order with a single notification code of 1.
    m_box.RefusePlay(6);
    int64_t start = Now();
    m_layer.KickPlayer();
    TestClock().Advance(2500);
    EXPECT_EQ(m_box.PlayReceived(), source.bytes);
    EXPECT_EQ(source.notifications, std::vector<int32_t>{1});
    EXPECT_EQ(m_layer.PlayFailures(), 0);
    auto log = m_box.PlayLog();
    ASSERT_FALSE(log.empty());
    // Every block except the last must hold 80 bytes and go to the line destination. 16000 bytes
    // make 200 such blocks.
    for (size_t index = 0; index + 1 < log.size(); ++index) {
        EXPECT_EQ(log[index].count, 80) << index;
        EXPECT_EQ(log[index].destination, EmulatedBox::kLine);
    }
    // 16000 bytes at 8000 a second: two seconds after the first block.
    EXPECT_NEAR(static_cast<double>(log.back().time - start), 2000.0, 20.0);
    EXPECT_EQ(m_box.PlayedBytes()[EmulatedBox::kLine], 16000);
}

// Seven refusals of one block exceed the retry limit. Play fails once, the source is notified with
// -1, the player pauses, and the box has received nothing.
TEST_F(LayerOnBox, ABlockRefusedSevenTimesFailsAndPausesThePlayer)
{
    OpenWithConsumers();
    TestPlaySource source{PatternBytes(640, 3), 0, {}};
    ASSERT_TRUE(m_layer.RegisterPlaySource(&TestPlaySource::Fill, &TestPlaySource::Notify,
                                           &source));
    m_box.RefusePlay(7);
    m_layer.KickPlayer();
    TestClock().Advance(200);
    EXPECT_EQ(source.notifications, std::vector<int32_t>{-1});
    EXPECT_EQ(m_layer.PlayFailures(), 1);
    EXPECT_EQ(m_layer.PlayState(), kPaused);
    EXPECT_TRUE(m_box.PlayReceived().empty());

    // A second kick clears the failure count and goes on from the block after the refused one. 640
    // - 64 = 576 bytes arrive, so the refused block was 64 bytes long.
    m_layer.KickPlayer();
    TestClock().Advance(200);
    EXPECT_EQ(m_layer.PlayFailures(), 0);
    EXPECT_EQ(m_box.PlayReceived().size(), 640u - 64u) << "the refused block is not resent";
}

TEST_F(LayerOnBox, TenMinutesOfRecordBytesArriveWithoutAGap)
{
    // 10 * 60 * 8000 = 4,800,000 bytes, which is ten minutes at 8000 bytes a second.
    std::vector<uint8_t> speech = PatternBytes(10 * 60 * 8000, 11);
    int64_t start = Now() + 100;
    m_box.Script([&](EmulatedLine &line) {
        line.Telephone(0, true);
        line.FarEnd(start, speech);
    });
    OpenWithConsumers();
    // Failing reads on the way: the recorder pauses and picks up where it left.
    TestClock().Advance(60000);
    // A minute in, the box is set to give 5 empty reads and then 5 short reads. These must cost no
    // byte of the far end's stream and must not be reported as a removal.
    m_box.EmptyReads(5);
    m_box.ShortReads(5);
    TestClock().Advance(10 * 60 * 1000);
    // Recording starts before the far end begins, so the start of the speech is found by searching
    // for its first 800 bytes (a tenth of a second). The whole speech must then follow from that
    // point without a gap.
    auto found = std::search(m_record.bytes.begin(), m_record.bytes.end(), speech.begin(),
                             speech.begin() + 800);
    ASSERT_NE(found, m_record.bytes.end());
    size_t offset = static_cast<size_t>(found - m_record.bytes.begin());
    ASSERT_GE(m_record.bytes.size() - offset, speech.size());
    EXPECT_TRUE(std::equal(speech.begin(), speech.end(), found));
    EXPECT_LE(m_record.largestBlock, 96);
    EXPECT_EQ(m_status.removals, 0);
}

// One oversized read is injected after half a second. Its whole block is dropped, no block over 96
// bytes reaches the sink, and the drop is not counted as a record failure.
TEST_F(LayerOnBox, ARecordCountAboveTheBytesAskedIsDropped)
{
    OpenWithConsumers();
    TestClock().Advance(500);
    size_t before = m_record.bytes.size();
    m_box.OversizeReads(1);
    TestClock().Advance(1000);
    EXPECT_LE(m_record.largestBlock, 96);
    // A second of audio is 8000 bytes; one block of it was dropped.
    EXPECT_EQ(m_record.bytes.size() - before, 8000u - 80u);
    EXPECT_EQ(m_layer.RecordFailures(), 0);
}

} // namespace
