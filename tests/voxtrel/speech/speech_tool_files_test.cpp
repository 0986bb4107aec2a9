// The model tool's files, as the build puts them in Bin/ beside this test host.

#include <gtest/gtest.h>

#include <set>

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/speech_model_files.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/platform/program_folder.h"

namespace {

using namespace voxtrel::speech;

TEST(SpeechToolFiles, LoadAndKnowTheCharacters)
{
    EXPECT_EQ(TV_StartSpeechDist(50), 1);
    EXPECT_TRUE(voxtrel::Manager().Speech().Started());
    EXPECT_EQ(TV_StopSpeechDist(), 1);

    const std::string folder = voxtrel::platform::HostProgramFolder();
    const auto male = voxtrel::ReadSpeechModelFile(folder + voxtrel::kFirstSpeechModelFile);
    const auto female = voxtrel::ReadSpeechModelFile(folder + voxtrel::kSecondSpeechModelFile);
    ASSERT_TRUE(male && female);
    EXPECT_NE(male->Words(), female->Words()) << "trained on other voices";

    // 张 zhang1 and 章 zhang1 share a code; 三 san1 has other models.
    const auto zhang = male->CharacterSyllables(0xD5, 0xC5);
    const auto chapter = male->CharacterSyllables(0xD5, 0xC2);
    const auto san = male->CharacterSyllables(0xC8, 0xFD);
    ASSERT_EQ(zhang.size(), 1u);
    EXPECT_EQ(zhang, chapter);
    EXPECT_EQ(zhang[0] % 4, 0) << "first tone";
    ASSERT_EQ(san.size(), 1u);
    const auto zhangModels = male->SyllableModels(zhang[0]);
    const auto sanModels = male->SyllableModels(san[0]);
    EXPECT_NE(zhangModels, sanModels);
    EXPECT_EQ(zhangModels[1], zhangModels[0] + 1) << "three states of the initial";
    for (int model : zhangModels)
        EXPECT_LT(model, kModelCount);
    // The initial zh differs from s, the final ang from an.
    EXPECT_NE(zhangModels[0], sanModels[0]);
    EXPECT_NE(zhangModels[3], sanModels[3]);
    // Trained components: weights and means vary between models.
    std::set<int16_t> constants;
    for (int model : zhangModels)
        constants.insert(male->Component(model, 0).constant);
    EXPECT_GT(constants.size(), 3u);
}

} // namespace
