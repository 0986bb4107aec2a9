// The recogniser's capture, fed in blocks of 60 samples as the record path hands them over.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/speech-models/model_writer.h"
#include "voxtrel/dsp/speech/speech_recognizer.h"

namespace {

using namespace voxtrel::speech;

constexpr int kBlock = 60;

struct Capture {
    std::vector<int16_t> samples;
    int loudBlocks = 0;
};

class SpeechCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(recognizer.SetNameList("\xd5\xc5\xc8\xfd"), 1);
        ASSERT_EQ(recognizer.Start(50, SpeechModel::Read(speechmodels::ModelBytes(speechmodels::NewModelFile())),
                                   std::nullopt), 1);
        recognizer.SetCaptureObserver([this](std::span<const int16_t> samples, int loudBlocks) {
            captures.push_back({{samples.begin(), samples.end()}, loudBlocks});
        });
    }

    void Feed(const std::vector<int16_t> &signal)
    {
        for (size_t i = 0; i < signal.size(); i += kBlock) {
            const int count = static_cast<int>(std::min<size_t>(kBlock, signal.size() - i));
            recognizer.Feed(signal.data() + i, count);
        }
    }

    SpeechRecognizer recognizer;
    std::vector<Capture> captures;
};

// A 400 Hz tone whose mean level is well inside the loud class.
std::vector<int16_t> Word(int samples)
{
    std::vector<int16_t> word(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        word[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 400 * i / 8000.0));
    return word;
}

TEST_F(SpeechCaptureTest, SilenceStartsCapturesThatEndAfterHalfASecondAndAreDropped)
{
    Feed(std::vector<int16_t>(8000 * 3, 0));
    // Each capture: the pre-roll, the quiet block that started it and 66 more quiet blocks;
    // the 67th brings the silence run past 4000 samples and ends it.
    ASSERT_EQ(captures.size(), static_cast<size_t>(8000 * 3 / (kBlock * 68)));
    for (const Capture &capture : captures) {
        EXPECT_EQ(capture.samples.size(), static_cast<size_t>(kPreRollSamples + 67 * kBlock));
        EXPECT_EQ(capture.loudBlocks, 0);
    }
}

TEST_F(SpeechCaptureTest, AWordAfterSilenceIsCapturedWhole)
{
    std::vector<int16_t> signal(6000, 0);
    const std::vector<int16_t> word = Word(4800);
    signal.insert(signal.end(), word.begin(), word.end());
    signal.insert(signal.end(), 6000, 0);
    Feed(signal);
    ASSERT_FALSE(captures.empty());
    const Capture &last = captures.back();
    EXPECT_EQ(last.loudBlocks, 4800 / kBlock);
    const auto found = std::search(last.samples.begin(), last.samples.end(), word.begin(), word.end());
    EXPECT_NE(found, last.samples.end()) << "the whole word is in the capture";
    // It ends with just over half a second of the silence after the word.
    EXPECT_EQ(last.samples.end() - found - 4800, 4020 - kBlock);
}

TEST_F(SpeechCaptureTest, ALongWordEndsAtCapacityLessTwo)
{
    std::vector<int16_t> signal(600, 0);
    const std::vector<int16_t> word = Word(4 * 8000);
    signal.insert(signal.end(), word.begin(), word.end());
    Feed(signal);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].samples.size(), static_cast<size_t>(kCaptureCapacity - 2));
    EXPECT_GE(captures[0].loudBlocks, kMinimumLoudBlocks);

    // The rest of the word goes into the pre-roll; the next quiet block starts a capture
    // with the word's last 400 samples.
    captures.clear();
    Feed(std::vector<int16_t>(kBlock, 0));
    Feed(std::vector<int16_t>(4100, 0));
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_TRUE(std::equal(word.end() - kPreRollSamples, word.end(), captures[0].samples.begin()));
}

TEST_F(SpeechCaptureTest, NothingIsCapturedWithoutNamesOrWhenStopped)
{
    recognizer.SetNameList("abc");
    Feed(std::vector<int16_t>(8000, 0));
    recognizer.SetNameList("\xd5\xc5\xc8\xfd");
    recognizer.Stop();
    Feed(std::vector<int16_t>(8000, 0));
    EXPECT_TRUE(captures.empty());
}

} // namespace
