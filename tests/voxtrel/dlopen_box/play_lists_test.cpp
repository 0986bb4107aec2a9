// Play lists through the loaded library on the emulated box: a caller's list of files and
// the spoken prompts chosen for a text, played one after the other with one end event.

#include "tests/support/hang_guard.h"
#include "tests/voxtrel/dlopen_box/box_fixture.h"
#include "tests/voxtrel/dlopen_box/minute_of_speech.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayFileMessage = 0x0400 + 716;

// The prompts as pinyin for the speech synthesiser, with their keys (GBK for the words).
const std::map<std::string, std::string> kPrompts = {
    {"1", "yi1"},      {"2", "er4"},     {"3", "san1"},       {"4", "si4"},
    {"5", "wu3"},      {"6", "liu4"},    {"7", "qi1"},        {"8", "ba1"},
    {"9", "jiu3"},     {"0", "ling2"},   {"\xCA\xAE", "shi2"}, {"\xB0\xD9", "bai3"},
    {"\xC7\xA7", "qian1"}, {"\xCD\xF2", "wan4"}, {"\xD2\xDA", "yi4"}, {"dot", "dian3"},
};

// The prompt files, spoken by espeak-ng and made 8 kHz A-law waves by sox (without dither), in
// a folder of this process that goes when it ends. Empty when the tools are missing.
fs::path PromptFolder()
{
    static const voxtrel::line_signals::PrivateFolder made;
    static const fs::path folder = [] {
        if (made.Path().empty())
            return fs::path();
        std::string command = "set -e; cd '" + made.Path().string() + "'";
        for (const auto &[key, pinyin] : kPrompts)
            command += "; espeak-ng -v cmn-latn-pinyin -w s.wav " + pinyin +
                       "; sox -V1 -D s.wav -r 8000 -c 1 -e a-law " + pinyin + ".wav";
        command += "; rm s.wav";
        if (std::system(("sh -c \"" + command + "\"").c_str()) != 0)
            return fs::path();
        return made.Path();
    }();
    return folder;
}

std::string Prompt(const std::string &pinyin)
{
    return (PromptFolder() / (pinyin + ".wav")).string();
}

// The samples of a prompt file: its data chunk.
Bytes Data(const std::string &pinyin)
{
    const Bytes file = ReadBytes(Prompt(pinyin));
    for (size_t at = 12; at + 8 <= file.size();) {
        const uint32_t size = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 |
                              static_cast<uint32_t>(file[at + 7]) << 24;
        if (std::memcmp(file.data() + at, "data", 4) == 0)
            return Bytes(file.begin() + static_cast<long>(at) + 8,
                         file.begin() + static_cast<long>(std::min<size_t>(at + 8 + size,
                                                                          file.size())));
        at += 8 + size + (size & 1);
    }
    return {};
}

Bytes Joined(std::initializer_list<const char *> pinyins)
{
    Bytes joined;
    for (const char *pinyin : pinyins) {
        const Bytes data = Data(pinyin);
        joined.insert(joined.end(), data.begin(), data.end());
    }
    return joined;
}

// Runs the work on a thread of its own; false when it has not ended within a minute. Its
// FIFO's other end is then opened and closed until it ends, so the test fails, not hangs.
bool EndsWithoutAWriter(const std::function<void()> &work, const fs::path &fifo)
{
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    std::thread worker([&] {
        work();
        done.set_value();
    });
    const bool inTime = ended.wait_for(HangGuard) == std::future_status::ready;
    while (ended.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        const int end = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (end >= 0)
            close(end);
    }
    worker.join();
    return inTime;
}

class PlayListsOnBox : public DlopenBox {
protected:
    void SetUp() override
    {
        DlopenBox::SetUp();
        ASSERT_FALSE(PromptFolder().empty()) << "espeak-ng or sox missing";
        HostBox().Plug();
        ASSERT_EQ(Open(), 1);
        ASSERT_EQ(RegisterWindow(m_window), 1);
        HostClock().Advance(100);
        HostBox().ClearLogs();
    }
    void TearDown() override
    {
        if (m_page != nullptr)
            munmap(m_page, kPage);
        Call("TV_Disable");
        DlopenBox::TearDown();
    }
    int StartFiles(const char *files)
    {
        return Get<int(const char *)>("TV_StartPlayMultiFile")(files);
    }
    int StartText(const char *text) { return Get<int(const char *)>("TV_StartPlayString")(text); }
    void LoadPrompts()
    {
        const fs::path list = PromptFolder() / ("list" + std::to_string(getpid()) + ".txt");
        {
            std::ofstream lines(list, std::ios::binary);
            for (const auto &[key, pinyin] : kPrompts)
                lines << key << "," << Prompt(pinyin) << "\r\n";
        }
        ASSERT_EQ(Get<int(const char *)>("TV_InitPlayStringList")(list.c_str()), 1);
        fs::remove(list);
    }
    // Plays until an end event came; what the box got and the flags of the new end events.
    std::pair<Bytes, std::vector<intptr_t>> PlayToEnd()
    {
        const size_t before = m_window.Of(kPlayFileMessage).size();
        EXPECT_TRUE(AdvanceUntil(
            [&] { return m_window.Of(kPlayFileMessage).size() > before; }, 20000));
        HostClock().Advance(500);
        std::vector<intptr_t> flags;
        const auto ends = m_window.Of(kPlayFileMessage);
        for (size_t at = before; at < ends.size(); ++at)
            flags.push_back(ends[at].lParam);
        const Bytes played = HostBox().PlayReceived();
        HostBox().ClearLogs();
        return {played, flags};
    }
    // A copy of the text in memory that cannot be written.
    const char *ReadOnly(const std::string &text)
    {
        m_page = static_cast<char *>(mmap(nullptr, kPage, PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        std::memcpy(m_page, text.c_str(), std::min(text.size() + 1, kPage - 1));
        mprotect(m_page, kPage, PROT_READ);
        return m_page;
    }
    static constexpr size_t kPage = 4096;
    char *m_page = nullptr;

    RecordingWindow m_window;
};

TEST_F(PlayListsOnBox, APromptTextPlaysItsFilesInOrderThenOneEnd)
{
    EXPECT_EQ(Get<int(const char *)>("TV_InitPlayStringList")("missing-list.txt"), 0);
    EXPECT_EQ(StartText("<105>"), -2) << "no prompts loaded";
    LoadPrompts();
    EXPECT_EQ(StartText("abc"), -2) << "no word of it is known";

    ASSERT_EQ(StartText("<105>"), 1);
    EXPECT_EQ(PlayToEnd(), std::make_pair(Joined({"yi1", "bai3", "ling2", "wu3"}),
                                          std::vector<intptr_t>{1}));
    ASSERT_EQ(StartText("3.5"), 1) << "a finished list of the same kind starts again";
    EXPECT_EQ(PlayToEnd().first, Joined({"san1", "dian3", "wu3"}));
}

TEST_F(PlayListsOnBox, AFileListPlaysItsFilesAndHoldsItsKindUntilStopped)
{
    LoadPrompts();
    EXPECT_EQ(StartFiles(nullptr), 0);
    EXPECT_EQ(StartFiles(""), 0);
    EXPECT_EQ(StartFiles(",,"), 0);
    // The list is split without writing to the caller's text.
    ASSERT_EQ(StartFiles(ReadOnly(Prompt("yi1") + ",," + Prompt("er4"))), 1);
    EXPECT_EQ(Call("TV_PausePlayString"), 0) << "the list is of the other kind";
    EXPECT_EQ(Call("TV_PausePlayMultiFile"), 1);
    EXPECT_EQ(Call("TV_ResumePlayMultiFile"), 1);
    EXPECT_EQ(PlayToEnd(), std::make_pair(Joined({"yi1", "er4"}), std::vector<intptr_t>{1}));

    EXPECT_EQ(StartText("1"), 0) << "a finished file list keeps its kind";
    EXPECT_EQ(Call("TV_StopPlayString"), 0);
    EXPECT_EQ(Call("TV_StopPlayMultiFile"), 1);
    EXPECT_EQ(Call("TV_StopPlayMultiFile"), 0);
    ASSERT_EQ(StartText("1"), 1);
    EXPECT_EQ(Call("TV_StopPlayString"), 1);
    HostClock().Advance(500);
    HostBox().ClearLogs();

    // A file that cannot be opened ends the list there.
    const std::string broken = Prompt("san1") + ",/nonexistent/prompt.wav," + Prompt("si4");
    ASSERT_EQ(StartFiles(broken.c_str()), 1);
    EXPECT_EQ(PlayToEnd(), std::make_pair(Joined({"san1"}), std::vector<intptr_t>{1}));
    EXPECT_EQ(StartFiles("/nonexistent/prompt.wav"), 0);

    // Closing the library ends the list: opened again, a list of the other kind starts.
    ASSERT_EQ(StartFiles(Prompt("wu3").c_str()), 1);
    ASSERT_EQ(Call("TV_Disable"), 1);
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(StartText("1"), 1);
}

// A FIFO in a list is refused when its turn comes: the list ends there with its end event,
// and neither the play thread nor a later start waits for a writer.
TEST_F(PlayListsOnBox, AFifoInAListEndsItWithoutWaitingForAWriter)
{
    const fs::path fifo = PromptFolder() / ("pipe" + std::to_string(getpid()));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string list = Prompt("yi1") + "," + fifo.string();
    ASSERT_EQ(StartFiles(list.c_str()), 1);
    std::pair<Bytes, std::vector<intptr_t>> played;
    EXPECT_TRUE(EndsWithoutAWriter([&] { played = PlayToEnd(); }, fifo));
    EXPECT_EQ(played, std::make_pair(Joined({"yi1"}), std::vector<intptr_t>{1}));
    EXPECT_EQ(Call("TV_StopPlayMultiFile"), 1);

    auto startFile = Get<int(const char *, int, int, int, int, int, int)>("TV_StartPlayFile");
    int fromFifo = 0;
    int fromFile = -1;
    EXPECT_TRUE(EndsWithoutAWriter(
        [&] {
            fromFifo = startFile(fifo.c_str(), 0, 0, 1, 0, 1, 0);
            fromFile = startFile(Prompt("er4").c_str(), 0, 0, 1, 0, 1, 0);
        },
        fifo));
    EXPECT_EQ(fromFifo, -2);
    EXPECT_GE(fromFile, 0);
    Call("TV_StopPlayFile", fromFile);
    fs::remove(fifo);
}

} // namespace
