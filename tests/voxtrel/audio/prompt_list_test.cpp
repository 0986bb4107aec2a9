// The prompt list loaded from its file and the prompt files it chooses for texts: words,
// numbers digit by digit and Chinese amounts. Keys are GBK bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "voxtrel/audio/prompt_list.h"

namespace {

namespace fs = std::filesystem;
using voxtrel::audio::PromptList;

// GBK: 十 百 千 万 亿.
const std::string kTen = "\xCA\xAE";
const std::string kHundred = "\xB0\xD9";
const std::string kThousand = "\xC7\xA7";
const std::string kTenThousand = "\xCD\xF2";
const std::string kHundredMillion = "\xD2\xDA";

// The numbers 1..9, then 0, then the words, each with a file named after it.
std::string PromptFile()
{
    std::string lines;
    for (const char *digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
        lines += std::string(digit) + "," + digit + "\n";
    lines += kTen + ",shi\n" + kHundred + ",bai\n" + kThousand + ",qian\n";
    lines += kTenThousand + ",wan\n" + kHundredMillion + ",yi\n" + "dot,dot\n";
    return lines;
}

fs::path Folder()
{
    return fs::temp_directory_path() / ("voxtrel-prompts-" + std::to_string(getpid()));
}

class Prompts : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_folder); }
    void TearDown() override { fs::remove_all(m_folder); }
    // Loads the lines from a file given relative to the list's program folder.
    bool Load(const std::string &lines)
    {
        std::ofstream(m_folder / "list.txt", std::ios::binary) << lines;
        return m_list.Load("list.txt");
    }
    std::string Say(const std::string &text)
    {
        return m_list.Convert(text.c_str(), ' ').value_or("(nothing)");
    }

    fs::path m_folder = Folder();
    PromptList m_list{(Folder() / "").string()};
};

TEST_F(Prompts, TextsBecomeTheirPromptFiles)
{
    ASSERT_TRUE(Load(PromptFile()));
    EXPECT_EQ(m_list.FindNumber(0), 0) << "the last numeric line comes first";
    const std::pair<std::string, std::string> cases[] = {
        {"<105>", "1 bai 0 5 "},
        {"<120>", "1 bai 2 shi "},
        {"<20000>", "2 wan "},
        {"<10005>", "1 wan 0 5 "},
        {"<3.5>", "3 dot 5 "},
        {"3.5", "3 dot 5 "},
        {"105", "1 0 5 "},
        {"<1001>", "1 qian 0 1 "},
        {"<100000000>", "1 yi "},
        {"<300060000>", "3 yi 0 6 wan "},
        {"<0>", "0 "},
        {"<1234567890123>", "1 2 3 4 5 6 7 8 9 0 1 2 3 "},
        {"<999999999999>", "9 qian 9 bai 9 shi 9 yi 9 qian 9 bai 9 shi 9 wan 9 qian 9 bai 9 "
                           "shi 9 "},
        {"x" + kTen + "y<12>z" + kTenThousand, "shi 1 shi 2 wan "},
        {"<7", "7 "},
        {"abc", "(nothing)"},
        {"", "(nothing)"},
    };
    for (const auto &[text, files] : cases)
        EXPECT_EQ(Say(text), files) << text;
}

TEST_F(Prompts, LongerWordsAreFoundBeforeTheShorterOnesTheyHold)
{
    ASSERT_TRUE(Load("0,zero\nab,short\nabc,long\nb,letter\n"));
    EXPECT_EQ(Say("abcabb0"), "long short letter zero ");
}

TEST_F(Prompts, BadLinesAreSkippedAndAMissingFileLeavesTheTableEmpty)
{
    const std::string overlong = "5," + std::string(510, 'x') + "\n";
    ASSERT_TRUE(Load("1,one\r\n" + overlong + "2\n,x,y\n33,\n" + "dot,point"));
    EXPECT_EQ(m_list.Size(), 3u);
    EXPECT_EQ(m_list.Path(m_list.FindKey("1", 1)), "one") << "the carriage return is gone";
    EXPECT_EQ(m_list.FindKey("5", 1), -1) << "a line over 511 characters is dropped whole";
    EXPECT_EQ(m_list.Path(m_list.FindKey(".", 1)), "point") << "the last line has no end";
    EXPECT_GE(m_list.FindKey("33", 2), 0);
    EXPECT_EQ(Say("135.5"), "one point ");
    EXPECT_EQ(m_list.Path(-1), "");
    EXPECT_EQ(m_list.Path(3), "");

    EXPECT_FALSE(m_list.Load("missing.txt"));
    EXPECT_EQ(m_list.Size(), 0u);
    EXPECT_EQ(Say("1"), "(nothing)");
}

// The table is built in one pass, yet in the order that adding the lines one by one gives: a
// numeric key in front, a word key walked back over the words at least as long as it, never
// past a number or entry 0. Random lists, against that rule applied line by line.
TEST_F(Prompts, TableOrderIsThatOfAddingTheLinesOneByOne)
{
    struct Line {
        std::string key;
        bool number;
    };
    std::mt19937 random(97);
    for (int list = 0; list < 400; ++list) {
        std::vector<Line> lines(random() % 30);
        for (Line &line : lines) {
            line.number = random() % 3 == 0;
            line.key.resize(1 + random() % 4);
            for (char &character : line.key)
                character = static_cast<char>(line.number ? '0' + random() % 10 : 'a' + random() % 3);
        }
        std::string file;
        std::vector<std::string> expected; // paths, in table order
        for (size_t index = 0; index < lines.size(); ++index) {
            const std::string path = "p" + std::to_string(index);
            file += lines[index].key + "," + path + "\n";
            const Line &line = lines[index];
            if (line.number) {
                expected.insert(expected.begin(), path);
                continue;
            }
            size_t at = expected.size();
            auto lineOf = [&](size_t entry) {
                return lines[static_cast<size_t>(std::stoi(expected[entry].substr(1)))];
            };
            while (at > 1 && !lineOf(at - 1).number
                   && lineOf(at - 1).key.size() >= line.key.size())
                --at;
            expected.insert(expected.begin() + static_cast<long>(at), path);
        }
        ASSERT_TRUE(Load(file));
        ASSERT_EQ(m_list.Size(), expected.size());
        for (size_t entry = 0; entry < expected.size(); ++entry)
            ASSERT_EQ(m_list.Path(static_cast<int32_t>(entry)), expected[entry])
                << "list " << list << ":\n" << file;
    }
}

// A list up to the bound loads whole; one entry more, or a file of no lines at all that
// never ends, is refused.
TEST_F(Prompts, AListPastTheBoundIsRefused)
{
    std::string lines;
    for (size_t entry = 0; entry < PromptList::kMaximumEntries; ++entry)
        lines += "k" + std::to_string(entry) + ",f\n";
    ASSERT_TRUE(Load(lines));
    EXPECT_EQ(m_list.Size(), PromptList::kMaximumEntries);
    EXPECT_FALSE(Load(lines + "one,more\n"));
    EXPECT_EQ(m_list.Size(), 0u);
    EXPECT_FALSE(Load(std::string(PromptList::kMaximumListBytes + 1, '\n')));
}

} // namespace
