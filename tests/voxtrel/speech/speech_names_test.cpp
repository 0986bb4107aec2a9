// The recogniser's name list and settings through the exports.

#include <gtest/gtest.h>

#include <string>

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/dsp/speech/speech_model.h"
#include "tools/speech-models/model_writer.h"

namespace {

using voxtrel::speech::SpeechModel;

const std::string kZhangSan = "\xd5\xc5\xc8\xfd";  // 张三
const std::string kLiSi = "\xc0\xee\xcb\xc4";      // 李四
const std::string kSecondLevel = "\xd8\xa1";       // 亍, GB2312 second level

std::optional<SpeechModel> WriterModel()
{
    // Each call returns a new optional from the writer's model file, and Read's result is passed
    // on unchanged.
    return SpeechModel::Read(speechmodels::ModelBytes(speechmodels::NewModelFile()));
}

class SpeechNames : public ::testing::Test {
protected:
    // Stopping clears the names held by the shared recogniser, so no test sees another test's
    // list.
    void TearDown() override { TV_StopSpeechDist(); }
    // This is the recogniser instance that the TV_ exports act on.
    voxtrel::speech::SpeechRecognizer &recognizer = voxtrel::Manager().Speech();
};

TEST_F(SpeechNames, KeepsOnlyFirstLevelGbkNames)
{
    // The call returns 1 when at least one name is kept; the ASCII-only entry is dropped.
    EXPECT_EQ(TV_SetSpeechNameList((kZhangSan + ",abc," + kLiSi).c_str()), 1);
    EXPECT_EQ(recognizer.Names(), (std::vector<std::string>{kZhangSan, kLiSi}));

    // A list with no valid name returns 0 and still replaces the old list.
    EXPECT_EQ(TV_SetSpeechNameList("abc,123,x"), 0);
    EXPECT_TRUE(recognizer.Names().empty()) << "the old names are gone";

    // A name holding a second-level character is dropped entirely, while a trailing ASCII digit is
    // kept.
    EXPECT_EQ(TV_SetSpeechNameList((kLiSi + kSecondLevel + "," + kZhangSan + "7").c_str()), 1);
    EXPECT_EQ(recognizer.Names(), std::vector<std::string>{kZhangSan + "7"});
    EXPECT_EQ(TV_SetSpeechNameList("\xd5\xc5\xc8"), 0) << "half a character";
    EXPECT_EQ(TV_SetSpeechNameList(nullptr), 0);
    // The single character the third range knows.
    EXPECT_EQ(TV_SetSpeechNameList("\xd8\xb7"), 1);
}

TEST_F(SpeechNames, KeepsFiveHundredNames)
{
    std::string list;
    // Each entry is two characters and a comma, five bytes long, so there are 501 distinct names.
    for (int i = 0; i < 501; ++i) {
        const char name[] = {'\xb0', static_cast<char>(0xa1 + i % 90), '\xb1',
                             static_cast<char>(0xa1 + i / 90), ',', 0};
        list += name;
    }
    EXPECT_EQ(TV_SetSpeechNameList(list.c_str()), 1);
    const auto names = recognizer.Names();
    ASSERT_EQ(names.size(), 500u);
    // The 500th kept name starts at byte 499*5; the 501st is dropped.
    EXPECT_EQ(names.back(), list.substr(499 * 5, 4));
}

TEST_F(SpeechNames, ThresholdsOutsideOneToHundredBecomeFifty)
{
    // Values outside 1 to 100 become 50, while 1 and 100 themselves are kept.
    for (const auto &[given, kept] : {std::pair{0, 50}, {150, 50}, {1, 1}, {100, 100}, {-3, 50}}) {
        ASSERT_EQ(recognizer.Start(given, WriterModel(), std::nullopt), 1);
        EXPECT_EQ(recognizer.Threshold(), kept) << given;
    }
}

TEST_F(SpeechNames, StopFreesTheNamesAndResultsStayEmpty)
{
    ASSERT_EQ(TV_SetSpeechNameList(kZhangSan.c_str()), 1);
    ASSERT_EQ(recognizer.Start(50, WriterModel(), WriterModel()), 1);
    // Every index, including out-of-range ones, returns an empty string while no result exists.
    for (int index : {-1, 0, 1, 2, 3})
        EXPECT_STREQ(TV_GetSpeechResult(index), "") << index;
    // Start fails without a first model and leaves the recogniser stopped.
    EXPECT_EQ(recognizer.Start(50, std::nullopt, WriterModel()), 0);
    EXPECT_FALSE(recognizer.Started());
    EXPECT_EQ(recognizer.Names().size(), 1u) << "names survive starts";
    ASSERT_EQ(recognizer.Start(50, WriterModel(), std::nullopt), 1);
    EXPECT_EQ(TV_StopSpeechDist(), 1);
    EXPECT_FALSE(recognizer.Started());
    EXPECT_TRUE(recognizer.Names().empty());
    // Stopping again still returns 1.
    EXPECT_EQ(TV_StopSpeechDist(), 1);
}

} // namespace
