// What TV_Disable ends and what it keeps, and what the file exports answer while no box is
// open.

#include "tests/voxtrel/dlopen_box/box_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRecordBufferMessage = 0x0400 + 703;
constexpr int kPlayFileNotOpen = -15;
// 张伟,王芳 in GBK.
const char kNames[] = "\xD5\xC5\xCE\xB0,\xCD\xF5\xB7\xBC";

std::atomic<int> g_callbackBlocks{0};

void CountBlock(int, const char *, int)
{
    ++g_callbackBlocks;
}

// A folder of this test's own for the files it names, removed with it.
class PrivateFolder {
public:
    PrivateFolder()
    {
        std::string name = (fs::temp_directory_path() / "voxtrel-close-XXXXXX").string();
        if (mkdtemp(name.data()) != nullptr)
            m_path = name;
    }
    ~PrivateFolder()
    {
        if (!m_path.empty())
            fs::remove_all(m_path);
    }
    const fs::path &Path() const { return m_path; }

private:
    fs::path m_path;
};

class CloseSteps : public DlopenBox {
protected:
    int StartRecordFile(const fs::path &path)
    {
        return Get<int(const char *, int, int)>("TV_StartRecordFile")(path.c_str(), 0, 0);
    }
    int StartPlayFile(const fs::path &path)
    {
        return Get<int(const char *, int, int, int, int, int, int)>("TV_StartPlayFile")(
            path.c_str(), 0, 0, 1, 0, 0, 0);
    }
    int StartPlayFileVolume(const fs::path &path)
    {
        return Get<int(const char *, int, int, int, int)>("TV_StartPlayFileVol2")(
            path.c_str(), 100, 1, 0, 0);
    }
    // A wave file of a second of A-law silence.
    fs::path WaveFile(const fs::path &path)
    {
        std::vector<uint8_t> data(8000, 0xD5);
        auto little = [](std::vector<uint8_t> &out, uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        };
        std::vector<uint8_t> file;
        for (char c : std::string("RIFF"))
            file.push_back(static_cast<uint8_t>(c));
        little(file, 36 + static_cast<uint32_t>(data.size()), 4);
        for (char c : std::string("WAVEfmt "))
            file.push_back(static_cast<uint8_t>(c));
        little(file, 16, 4);
        little(file, 6, 2);
        little(file, 1, 2);
        little(file, 8000, 4);
        little(file, 8000, 4);
        little(file, 1, 2);
        little(file, 8, 2);
        for (char c : std::string("data"))
            file.push_back(static_cast<uint8_t>(c));
        little(file, static_cast<uint32_t>(data.size()), 4);
        file.insert(file.end(), data.begin(), data.end());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        return path;
    }

    PrivateFolder m_folder;
};

TEST_F(CloseSteps, ArmedWithoutABoxTheFileExportsAnswerNotOpen)
{
    ASSERT_FALSE(m_folder.Path().empty());
    const fs::path recording = m_folder.Path() / "armed.wav";
    const fs::path played = WaveFile(m_folder.Path() / "played.wav");
    // No box, but the library keeps trying: it is not closed, yet no box is open.
    ASSERT_EQ(Open(0, 1), 0);
    EXPECT_EQ(StartRecordFile(recording), -1);
    EXPECT_FALSE(fs::exists(recording)) << "a recording started without a box";
    EXPECT_EQ(StartPlayFile(played), kPlayFileNotOpen);
    EXPECT_EQ(StartPlayFileVolume(played), -1);

    // The box comes: now both start.
    HostBox().Plug();
    ASSERT_TRUE(AdvanceUntil([&] { return Call("TV_GetInitState") == 1; }, 10000));
    EXPECT_EQ(StartRecordFile(recording), 0);
    const int stream = StartPlayFile(played);
    ASSERT_GE(stream, 0);
    EXPECT_NE(Call("TV_PlayFileRest", stream), 0);
    EXPECT_EQ(Call("TV_Disable"), 1);
    EXPECT_EQ(Call("TV_PlayFileRest", stream), 0) << "the mixer and its files stopped";
    // Closed: half a second of silence and the header were added.
    EXPECT_GE(fs::file_size(recording), 44u + 4000u);

    EXPECT_EQ(StartRecordFile(m_folder.Path() / "closed.wav"), -1);
    EXPECT_FALSE(fs::exists(m_folder.Path() / "closed.wav"));
    EXPECT_EQ(StartPlayFile(played), kPlayFileNotOpen);
    EXPECT_EQ(StartPlayFileVolume(played), -1);
}

TEST_F(CloseSteps, CloseStopsSpeechRecognitionAndEmptiesTheRecordBufferWindows)
{
    HostBox().Plug();
    ASSERT_EQ(Open(), 1);
    const int openThreads = ProcessThreadCount();
    ASSERT_EQ(Get<int(const char *)>("TV_SetSpeechNameList")(kNames), 1);
    ASSERT_EQ(Call("TV_StartSpeechDist", 50), 1) << "the model files beside the test host";
    EXPECT_EQ(SettledThreadCount(openThreads + 1), openThreads + 1) << "the scoring thread";
    RecordingWindow window;
    auto registerWindow = Get<int(HWND)>("TV_RegRecBufWnd");
    ASSERT_EQ(registerWindow(window.Handle()), 1);
    ASSERT_TRUE(AdvanceUntil([&] { return !window.Of(kRecordBufferMessage).empty(); }, 1000));

    EXPECT_EQ(Call("TV_Disable"), 1);
    // Only the DSP worker stays: the recogniser's thread went with the box.
    EXPECT_EQ(SettledThreadCount(m_threadsBefore + 1), m_threadsBefore + 1);

    // The window table is empty: the same window registers again, in a fresh entry.
    EXPECT_EQ(registerWindow(window.Handle()), 1);
    EXPECT_EQ(Get<int(HWND)>("TV_UnRegRecBufWnd")(window.Handle()), 1);
    EXPECT_EQ(Get<int(HWND)>("TV_UnRegRecBufWnd")(window.Handle()), 0);
}

TEST_F(CloseSteps, CloseKeepsTheEventsTheEventWindowsAndTheRecordCallbacks)
{
    HostBox().Plug();
    RecordingWindow events;
    RecordingWindow recordBuffers;
    ASSERT_EQ(RegisterWindow(events), 1);
    ASSERT_EQ(Open(), 1);
    while (PopEventType() != -1) {
    }
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    g_callbackBlocks = 0;
    Get<int(int, RecordDataCallback)>("TV_RegRecordCallBack")(7, &CountBlock);
    ASSERT_EQ(Get<int(HWND)>("TV_RegRecBufWnd")(recordBuffers.Handle()), 1);
    EXPECT_EQ(Call("TV_Disable"), 1);

    EXPECT_EQ(PopEventType(), 1) << "the seizure's event stays queued";
    EXPECT_EQ(RegisterWindow(events), 0) << "the event window stays registered";

    // Opened again, the record callback gets the blocks; the window of the old table none.
    ASSERT_EQ(Open(), 1);
    const size_t postsBefore = recordBuffers.Of(kRecordBufferMessage).size();
    ASSERT_TRUE(AdvanceUntil([&] { return g_callbackBlocks.load() > 5; }, 1000));
    EXPECT_EQ(recordBuffers.Of(kRecordBufferMessage).size(), postsBefore);
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    EXPECT_EQ(events.Of(0x0400 + 730).size(), 2u) << "the event window still gets messages";
    Call("TV_UnRegRecordCallBack");
    EXPECT_EQ(Call("TV_Disable"), 1);
}

} // namespace
