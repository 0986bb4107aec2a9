// The model files as TV_StartSpeechDist finds them in "Bin/" beside this test host, which
// has the folder to itself: one test writes every file in turn.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/speech-models/model_writer.h"
#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/platform/program_folder.h"

namespace {

using namespace speechmodels;
using namespace voxtrel::speech;

// Label shown through SCOPED_TRACE, so a failing expectation names the rule the case breaks.
struct BrokenFile {
    const char *what;
    // Edits the words of a fresh valid model before they become bytes; each case breaks one rule
    // of an otherwise valid file.
    std::function<void(ModelWords &)> change;
    // When set, the last byte is dropped after conversion, leaving the file one byte short of a
    // whole word; used together with the appended zero word.
    bool oddByteCount = false;
};

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    // Truncation matters because many broken files are shorter than the valid file written just
    // before them; without it the old tail would stay and the file could still load.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A list code whose list holds the given words.
void PointAtList(ModelWords &words, std::vector<int16_t> list)
{
    // Lexicon word 1 gets the first list code, so it refers to list 0, whose words start at
    // AlternativeWord(0, 0); no -1 is added here, so each caller includes its own end mark when
    // the case needs one.
    words[LexiconWord(1)] = kFirstListCode;
    for (size_t i = 0; i < list.size(); ++i)
        words[AlternativeWord(0, static_cast<int>(i))] = list[i];
}

TEST(SpeechModelFiles, StartLoadsOnlyAValidFirstFile)
{
    const std::string bin = voxtrel::platform::HostProgramFolder() + "Bin/";
    std::filesystem::create_directories(bin);
    // With the second file gone, the first start shows that the first file alone is enough.
    std::filesystem::remove(bin + "F_Rom.bin");
    voxtrel::speech::SpeechRecognizer &recognizer = voxtrel::Manager().Speech();

    WriteFile(bin + "M_Rom.bin", ModelBytes(NewModelFile()));
    EXPECT_EQ(TV_StartSpeechDist(30), 1) << "a second file is optional";
    EXPECT_TRUE(recognizer.Started());
    EXPECT_EQ(recognizer.Threshold(), 30);

    // Offset of the last mel filter, read from its entry in the table head; the two mel cases
    // alter the word at that offset and the word after it.
    const int lastFilter = NewModelFile()[TableWord(2 * (kMelFilterCount - 1))];
    const std::vector<BrokenFile> broken = {
        {"mark", [](ModelWords &w) { w[0] = 358; }},
        {"tables mark", [](ModelWords &w) { w[TableWord(0)] = 47; }},
        {"short", [](ModelWords &w) { w.resize(kFileWords - 1); }},
        {"half a word at the end", [](ModelWords &w) { w.push_back(0); }, true},
        {"over 614400 bytes", [](ModelWords &w) { w.resize(kModelFileMaxBytes / 2 + 1); }},
        {"plain code outside", [](ModelWords &w) { w[LexiconWord(6768)] = kPlainCodeLimit; }},
        {"negative code", [](ModelWords &w) { w[LexiconWord(5)] = -1; }},
        {"list pointer outside",
         [](ModelWords &w) { w[LexiconWord(1)] = static_cast<int16_t>(kFirstListCode + kListCount); }},
        {"list without -1", [](ModelWords &w) { PointAtList(w, {0, 4, 8, 12}); }},
        {"empty list", [](ModelWords &w) { PointAtList(w, {-1}); }},
        {"list code outside", [](ModelWords &w) { PointAtList(w, {0, kPlainCodeLimit, -1}); }},
        {"model index 358", [](ModelWords &w) { w[SyllableModelWord(0, 5)] = kModelCount; }},
        {"model index -1", [](ModelWords &w) { w[SyllableModelWord(0, 0)] = -1; }},
        {"mel filter past bin 128",
         [lastFilter](ModelWords &w) {
             // Makes the start plus the following word one past kSpectrumBins: with 10 in the next
             // word, the start becomes kSpectrumBins - 9.
             w[TableWord(lastFilter)] = static_cast<int16_t>(kSpectrumBins - w[TableWord(lastFilter + 1)] + 1);
         }},
        {"mel filter past the table",
         [lastFilter](ModelWords &w) { w[TableWord(lastFilter + 1)] = static_cast<int16_t>(kMelFiltersEnd - lastFilter - 1); }},
        {"mel offset into the table head", [](ModelWords &w) { w[TableWord(2)] = 40; }},
        {"swap position 256", [](ModelWords &w) { w[TableWord(kSwapSecondStart + 119)] = 256; }},
    };
    // Each case first loads a valid file and demands 1, so the recognizer is running and the later
    // 0 comes from the one change; the Started check then shows that a failed start stops it
    // rather than keeping the previous model.
    for (const BrokenFile &file : broken) {
        SCOPED_TRACE(file.what);
        WriteFile(bin + "M_Rom.bin", ModelBytes(NewModelFile()));
        ASSERT_EQ(TV_StartSpeechDist(30), 1);
        ModelWords words = NewModelFile();
        file.change(words);
        std::vector<uint8_t> bytes = ModelBytes(words);
        if (file.oddByteCount)
            bytes.pop_back();
        WriteFile(bin + "M_Rom.bin", bytes);
        EXPECT_EQ(TV_StartSpeechDist(30), 0);
        EXPECT_FALSE(recognizer.Started());
    }

    // A list of alternatives that ends inside its words is fine.
    ModelWords listed = NewModelFile();
    // The -1 as fourth word ends the list before its words run out.
    PointAtList(listed, {0, 4, 9, -1});
    WriteFile(bin + "M_Rom.bin", ModelBytes(listed));
    EXPECT_EQ(TV_StartSpeechDist(30), 1);
    std::filesystem::remove(bin + "M_Rom.bin");
    // With the first file removed, the start fails and the recognizer is left stopped.
    EXPECT_EQ(TV_StartSpeechDist(30), 0) << "missing first file";
    EXPECT_FALSE(recognizer.Started());
    std::filesystem::remove(bin + "F_Rom.bin");
}

} // namespace
