/*
 * Tests the second device family on the emulated framed bus: the flag byte taken from control byte
 * A, gap-free recording, play framing with wrapping sequence numbers, idle commands, a
 * firmware-specific flag resend, and recovery from empty or failed reads. The fixture adds one
 * framed box, opens the layer, which must report family 2, and registers the record, play and
 * status consumers. Tests then advance the test clock and inspect the bus request log filtered by
 * kind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/voxtrel/device/driven_host.h"
#include "voxtrel/device/device_layer.h"
#include "voxtrel/device/emulator/emulated_box.h"
#include "voxtrel/device/second_family.h"

namespace {

using namespace voxtrel::device;
using Bus = EmulatedFramedBus;
using Bytes = std::vector<uint8_t>;

TEST(SecondFamilyFlags, FollowControlByteA)
{
    // The expected flag byte for each control-A value, compared exactly.
    struct Case {
        uint8_t controlA;
        uint8_t flags;
    };
    // Each bit of A alone, from the open's 0x88 and from 0.
    const Case cases[] = {
        {0x00, 0x71}, {0x01, 0x79}, {0x02, 0x79}, {0x04, 0x11}, {0x08, 0xF1},
        {0x10, 0x73}, {0x20, 0x75}, {0x40, 0x61}, {0x80, 0x70}, {0x88, 0xF0},
    };
    // Streaming the control byte as an int identifies the failing row.
    for (const Case &row : cases)
        EXPECT_EQ(SecondFamily::FlagsFromControlA(row.controlA), row.flags) << int(row.controlA);
}

// Counts statuses with the present flag set, and counts removals. A removal is counted only on the
// first failed read with a zero first frame byte, so one removal adds one however long it lasts.
struct Removals {
    int removed = 0;
    int present = 0;

    static void Take(const uint8_t *frame, const StatusInfo &info, void *user)
    {
        auto *self = static_cast<Removals *>(user);
        bool present = (info.flags & kPresentFlag) != 0;
        if (!present && info.failedReads == 1 && frame[0] == 0)
            ++self->removed;
        self->present += present ? 1 : 0;
    }
};

class FramedOnBus : public ::testing::Test {
protected:
    // The transport is set before any test opens the layer. TearDown closes it, so each test ends
    // with the layer's threads stopped.
    void SetUp() override { m_layer.SetTransport(&m_box); }
    void TearDown() override { m_layer.CloseLayer(false); }

    // The model and code are derived from the type: type 22 gives model 116 and code 18, and type
    // 32 gives model 120 and code 34. The third field is `code << 20 | 1`. An ASSERT failure here
    // returns only from Open, not from the test body.
    void Open(uint32_t type, uint8_t firmware = 1)
    {
        uint8_t model = static_cast<uint8_t>(type >= 31 ? 119 + type - 31 : 115 + type - 21);
        uint32_t code = type >= 31 ? type + 2 : type - 4;
        m_box.Framed().AddBox({model, firmware, (code << 20) | 1});
        ASSERT_EQ(m_layer.OpenLayer(nullptr, 0, 0, 0), 0);
        ASSERT_EQ(m_layer.Family(), 2);
        ASSERT_TRUE(m_layer.RegisterRecordConsumer(&TestRecordSink::Take, &m_record));
        ASSERT_TRUE(m_layer.RegisterPlaySource(&TestPlaySource::Fill, &TestPlaySource::Notify,
                                               &m_source));
        ASSERT_TRUE(m_layer.RegisterStatusConsumer(&Removals::Take, &m_removals));
    }
    // Copies the requests of one kind from the bus log, keeping their order.
    std::vector<Bus::Request> Sent(Bus::Kind kind)
    {
        std::vector<Bus::Request> sent;
        for (const auto &request : m_box.Framed().Log()) {
            if (request.kind == kind)
                sent.push_back(request);
        }
        return sent;
    }
    // Counts commands whose byte at index 2 equals `code`, so every logged command must have at
    // least three bytes.
    int Commands(uint8_t code)
    {
        auto commands = Sent(Bus::Kind::Command);
        return static_cast<int>(std::count_if(commands.begin(), commands.end(), [code](auto &c) {
            return c.bytes[2] == code;
        }));
    }

    EmulatedBox m_box{TestClock()};
    DeviceLayer m_layer;
    TestRecordSink m_record;
    TestPlaySource m_source;
    Removals m_removals;
};

TEST_F(FramedOnBus, AMinuteOfRecordAudioWithoutAGap)
{
    // 60 * 8000 = 480000 bytes. The far end starts 2 s from now, so 62 s covers the lead-in and
    // all of the speech.
    std::vector<uint8_t> speech = PatternBytes(60 * 8000, 5);
    int64_t start = TestClock().NowMilliseconds() + 2000;
    m_box.Script([&](EmulatedLine &line) {
        line.Telephone(0, true);
        line.FarEnd(start, speech);
    });
    Open(22);
    TestClock().Advance(62000);
    // Finds where the speech begins in the recording by its first 600 bytes. Then all 480000 bytes
    // must follow unbroken, which proves there was no gap or drop.
    auto found = std::search(m_record.bytes.begin(), m_record.bytes.end(), speech.begin(),
                             speech.begin() + 600);
    ASSERT_NE(found, m_record.bytes.end());
    ASSERT_GE(m_record.bytes.end() - found, static_cast<std::ptrdiff_t>(speech.size()));
    EXPECT_TRUE(std::equal(speech.begin(), speech.end(), found));
    // No single record callback delivered more than 60 bytes.
    EXPECT_EQ(m_record.largestBlock, 60);

    // A frame that claims more than the 64 bytes asked carries nothing.
    size_t before = m_record.bytes.size();
    m_box.Framed().OversizeReads(0, 1);
    TestClock().Advance(750);
    // At one read every 7.5 ms, 750 ms makes 100 reads. The one oversized frame adds nothing,
    // which leaves 99 frames of 60 bytes.
    EXPECT_EQ(m_record.bytes.size() - before, 99u * 60u);
}

TEST_F(FramedOnBus, SequenceNumbersWrapAndAnEqualEchoGetsTwoFrames)
{
    // 600 frames' worth of 60 bytes.
    m_source.bytes = PatternBytes(600 * 60, 9);
    Open(32);
    TestClock().Advance(3000);
    auto played = Sent(Bus::Kind::Play);
    ASSERT_GT(played.size(), 300u);
    for (size_t index = 0; index < played.size(); ++index) {
        // Each play request is 63 bytes: a lead byte, 60 payload bytes at indices 2..61, and a
        // sequence byte at index 62. The sequence runs 1..255 and then wraps to 1, so index 254
        // carries 255, index 255 carries 1, and 0 never appears.
        ASSERT_EQ(played[index].bytes.size(), 63u);
        EXPECT_EQ(played[index].bytes[0], 61);
        EXPECT_EQ(played[index].bytes[62], index % 255 + 1) << index;
    }
    // The box echoes nothing yet at the start: two frames go after one read.
    EXPECT_EQ(played[0].time, played[1].time);
    // The first frame's payload is the first 60 source bytes.
    Bytes first(played[0].bytes.begin() + 2, played[0].bytes.begin() + 62);
    EXPECT_EQ(first, Bytes(m_source.bytes.begin(), m_source.bytes.begin() + 60));
}

TEST_F(FramedOnBus, IdleCommandsOncePerIdleStretch)
{
    Open(22);
    TestClock().Advance(3000);
    EXPECT_EQ(Commands(1), 1) << "once in the stretch";
    // This baseline lets the later check require exactly one more command 5.
    int watchdogOff = Commands(5);
    // 600 bytes is ten 60-byte frames, which ends the idle stretch. Once they are played, a new
    // stretch begins.
    m_source.bytes = PatternBytes(600, 2);
    m_source.position = 0;
    TestClock().Advance(3000);
    EXPECT_EQ(Commands(1), 2) << "again after something was played";
    EXPECT_EQ(Commands(5), watchdogOff + 1);
}

TEST_F(FramedOnBus, FirmwareFifteenResendsTheFlagsWhileNothingPlays)
{
    Open(22, 15);
    TestClock().Advance(5000);
    auto flags = Sent(Bus::Kind::Flags);
    // A read every 7.5 ms: the flags go again about every 125 reads.
    ASSERT_GE(flags.size(), 4u);
    // The first interval is skipped. Each later one must be within 20 ms of 125 * 7.5 = 937.5 ms.
    for (size_t index = 2; index < flags.size(); ++index)
        EXPECT_NEAR(static_cast<double>(flags[index].time - flags[index - 1].time),
                    125 * 7.5, 20.0);
    EXPECT_EQ(Commands(1), 0) << "no idle commands on firmware 15-16";
}

TEST_F(FramedOnBus, EmptyReadsReopenTheBoxWithoutARemoval)
{
    Open(22);
    TestClock().Advance(1000);
    // Three empty reads are injected.
    m_box.Framed().EmptyReads(0, 3);
    TestClock().Advance(3000);
    // One reopen after the third empty read: a second information request.
    EXPECT_EQ(Sent(Bus::Kind::Information).size(), 2u);
    EXPECT_EQ(m_removals.removed, 0);
}

TEST_F(FramedOnBus, FailedReadsAndRefusedReopensAreOneRemovalThenAnAttach)
{
    Open(22);
    TestClock().Advance(1000);
    // Three failed reads are injected and the next six reopens are refused.
    m_box.Framed().FailReads(0, 3);
    m_box.Framed().RefuseOpens(0, 6);
    TestClock().Advance(5000);
    EXPECT_EQ(m_removals.removed, 0) << "four refused reopens so far";
    int present = m_removals.present;
    TestClock().Advance(1000);
    EXPECT_EQ(m_removals.removed, 1);
    EXPECT_EQ(m_removals.present, present) << "the monitor pauses";
    TestClock().Advance(3000);
    EXPECT_EQ(m_removals.removed, 1);
    EXPECT_GT(m_removals.present, present) << "attached again after the seventh try";
}

} // namespace
