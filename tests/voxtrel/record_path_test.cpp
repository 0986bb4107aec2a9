// The record handler's fan-out of one block, for either family, with spies in its seams.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "voxtrel/api/record_path.h"
#include "voxtrel/codecs/g711.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Samples = std::vector<int16_t>;
using voxtrel::DspChannel;
using voxtrel::RecordPath;
using voxtrel::device::RecordedBlock;

// Lets a test say whether the library is dialling, which the handler checks before feeding the
// detectors.
class DialSwitch : public voxtrel::DialTones {
public:
    bool Playing() override { return playing; }
    bool playing = false;
};

// Sees what the handler gives each seam; its echo canceller adds 1000 to every sample.
class SeamSpy : public voxtrel::RecordPathSeams {
public:
    // Records the samples it is given and returns word, which the second-family test expects back
    // as a TVE_SPEECH_RESULT event.
    std::string RecogniseSpeech(const int16_t *samples, int32_t count) override
    {
        recognised.assign(samples, samples + count);
        return word;
    }
    // Keeps a copy of its input and shifts each sample by 1000 in place, so the encoded last block
    // shows whether the handler used the cancelled samples.
    void CancelEcho(int16_t *samples, int32_t count) override
    {
        echoInput.assign(samples, samples + count);
        for (int32_t i = 0; i < count; ++i)
            samples[i] = static_cast<int16_t>(samples[i] + 1000);
    }
    bool BoxEchoSwitchOn() override { return echoSwitch; }
    // The two feeds only count samples, to show how many each seam received.
    void FeedSoundCardRecord(const int16_t *, int32_t count) override { cardRecord += count; }
    void FeedSoundRecorder(const int16_t *, int32_t count) override { recorder += count; }

    std::string word;
    bool echoSwitch = false;
    Samples recognised;
    Samples echoInput;
    int cardRecord = 0;
    int recorder = 0;
};

class RecordPathTest : public ::testing::Test {
protected:
    // A zero or negative length from CopyLastBlock means no block was kept.
    Bytes LastBlock()
    {
        char buffer[RecordPath::kLastBlockBytes] = {};
        const int length = m_sink.CopyLastBlock(buffer, sizeof(buffer));
        return length <= 0 ? Bytes{} : Bytes(buffer, buffer + length);
    }
    static Bytes Encoded(const Samples &samples)
    {
        Bytes bytes(samples.size());
        // Builds the expected last block: one A-law byte per sample.
        voxtrel::LinearBufferToAlaw(samples.data(), static_cast<int32_t>(samples.size()),
                                    bytes.data());
        return bytes;
    }

    DspChannel m_dsp;
    DialSwitch m_dial;
    voxtrel::EventQueue m_events;
    voxtrel::audio::RecordFileWriter m_files;
    voxtrel::audio::RecordDataSink m_sink;
    SeamSpy m_seams;
    // At 1 the sound card record and sound recorder seams get each block; the first test shows
    // that 0 stops them.
    std::atomic<int32_t> m_exchange{1};
    std::vector<int32_t> m_diagnostic;
    // Declared last because members are built in declaration order and the parts refer to every
    // member above; the diagnostic callback records each block length it is given.
    RecordPath m_path{voxtrel::RecordPathParts{
        m_dsp, m_dial, m_events, m_files, m_sink, m_seams, m_exchange,
        [this](const uint8_t *, int32_t length) { m_diagnostic.push_back(length); }}};
};

TEST_F(RecordPathTest, AFirstFamilyBlockIsDecodedCancelledAndEncodedAgain)
{
    // Every A-law code survives the way through linear and back.
    Bytes alaw(128);
    for (size_t i = 0; i < alaw.size(); ++i)
        alaw[i] = static_cast<uint8_t>(i * 2 + (i % 2));
    // With the base seams and no diagnostic callback, the test expects the block to come out
    // exactly as it went in.
    voxtrel::RecordPathSeams plain;
    RecordPath unchanged{voxtrel::RecordPathParts{m_dsp, m_dial, m_events, m_files, m_sink, plain,
                                                  m_exchange, nullptr}};
    // Only the A-law pointer is set, which marks a first-family block of 128 bytes.
    unchanged.HandleBlock({alaw.data(), nullptr, nullptr, 128});
    EXPECT_EQ(LastBlock(), alaw);
    // A first-family block feeds only the A-law detector buffer.
    EXPECT_EQ(m_dsp.AlawFill(), 128);
    EXPECT_EQ(m_dsp.LinearFill(), 0);

    // Clears the fill left by the block above so the counts below start at zero.
    m_dsp.Reset();
    m_path.HandleBlock({alaw.data(), nullptr, nullptr, 96});
    Samples decoded(96);
    voxtrel::AlawBufferToLinear(alaw.data(), 96, decoded.data());
    EXPECT_EQ(m_seams.echoInput, decoded);
    EXPECT_TRUE(m_seams.recognised.empty()) << "a first-family block gives the recogniser nothing";
    Samples cancelled = decoded;
    for (int16_t &sample : cancelled)
        sample = static_cast<int16_t>(sample + 1000);
    // Expected output: the decoded samples plus 1000, encoded again.
    EXPECT_EQ(LastBlock(), Encoded(cancelled));
    EXPECT_EQ(m_dsp.AlawFill(), 96);
    EXPECT_EQ(m_dsp.LinearFill(), 0);
    EXPECT_EQ(m_seams.cardRecord, 96);
    EXPECT_EQ(m_seams.recorder, 96);
    EXPECT_EQ(m_diagnostic, (std::vector<int32_t>{96}));

    // With the exchange flag at 0 the two recording feeds are skipped, so their counts stay at 96.
    m_exchange.store(0);
    m_path.HandleBlock({alaw.data(), nullptr, nullptr, 96});
    EXPECT_EQ(m_seams.cardRecord, 96);
    EXPECT_EQ(m_seams.recorder, 96);
}

TEST_F(RecordPathTest, ASecondFamilyBlockGivesItsLinearSamplesToTheDetectorsAndTheRecogniser)
{
    Bytes alaw(60);
    Samples received(60);
    Samples afterEcho(60);
    for (int i = 0; i < 60; ++i) {
        // Codes 0x80 to 0xBB; received holds their linear values and afterEcho a different ramp, 0
        // to 5900, so each seam's input shows which array it got.
        alaw[static_cast<size_t>(i)] = static_cast<uint8_t>(0x80 + i);
        received[static_cast<size_t>(i)] = voxtrel::AlawToLinear(alaw[static_cast<size_t>(i)]);
        afterEcho[static_cast<size_t>(i)] = static_cast<int16_t>(i * 100);
    }
    m_seams.word = "name";
    // Both linear pointers are set, which marks a second-family block.
    m_path.HandleBlock({alaw.data(), received.data(), afterEcho.data(), 60});
    EXPECT_EQ(m_seams.recognised, received);
    EXPECT_EQ(m_seams.echoInput, afterEcho);
    // Both detector buffers are fed: 60 linear samples and 60 A-law bytes.
    EXPECT_EQ(m_dsp.LinearFill(), 60);
    EXPECT_EQ(m_dsp.AlawFill(), 60);
    Samples cancelled = afterEcho;
    for (int16_t &sample : cancelled)
        sample = static_cast<int16_t>(sample + 1000);
    EXPECT_EQ(LastBlock(), Encoded(cancelled));
    TelEvent event{};
    // The recognised word arrives as one event carrying its text.
    ASSERT_EQ(m_events.Pop(event), 1);
    EXPECT_EQ(event.type, voxtrel::TVE_SPEECH_RESULT);
    EXPECT_STREQ(event.text, "name");
}

TEST_F(RecordPathTest, WhileTheLibraryDialsTheDetectorsGetNothing)
{
    Bytes alaw(60, 0x55);
    Samples linear(60, 8);
    // While dialling, the detectors get nothing but the sink and the diagnostic callback still get
    // the block.
    m_dial.playing = true;
    m_path.HandleBlock({alaw.data(), linear.data(), linear.data(), 60});
    EXPECT_EQ(m_dsp.AlawFill(), 0);
    EXPECT_EQ(m_dsp.LinearFill(), 0);
    // Everything else still gets the block.
    EXPECT_EQ(LastBlock().size(), 60u);
    EXPECT_EQ(m_diagnostic.size(), 1u);
    m_dial.playing = false;
    m_path.HandleBlock({alaw.data(), linear.data(), linear.data(), 60});
    EXPECT_EQ(m_dsp.AlawFill(), 60);
    EXPECT_EQ(m_dsp.LinearFill(), 60);
}

TEST_F(RecordPathTest, ABlockLongerThanTheBuffersIsDroppedAndCounted)
{
    Bytes alaw(300, 0x55);
    Samples linear(300, 8);
    // 129 is one more than the 128-sample buffers hold, so that block and the 300-sample one are
    // dropped and counted.
    m_path.HandleBlock({alaw.data(), linear.data(), linear.data(), 129});
    m_path.HandleBlock({alaw.data(), nullptr, nullptr, 300});
    // A zero length and a null A-law pointer are ignored without being counted, which leaves the
    // drop count at 2.
    m_path.HandleBlock({alaw.data(), nullptr, nullptr, 0});
    m_path.HandleBlock({nullptr, nullptr, nullptr, 60});
    EXPECT_EQ(m_path.DroppedBlocks(), 2);
    EXPECT_EQ(m_dsp.AlawFill(), 0);
    EXPECT_TRUE(m_diagnostic.empty());
    EXPECT_TRUE(LastBlock().empty());
    // 128 still fits, so the block is accepted and the drop count stays at 2.
    m_path.HandleBlock({alaw.data(), nullptr, nullptr, 128});
    EXPECT_EQ(m_path.DroppedBlocks(), 2);
    EXPECT_EQ(m_dsp.AlawFill(), 128);
}

} // namespace
