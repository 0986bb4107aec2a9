// The speech recogniser through the loaded library: names set, recognition started, the far
// end says a name in a voice the model files were not trained on.

#include "tests/support/hang_guard.h"
#include "tests/voxtrel/dlopen_box/call_on_box.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace call_on_box;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int kSpeechResult = 44;
constexpr uint32_t kSpeechResultMessage = 0x0400 + 731;
// 张伟,王芳,李娜,刘洋,陈杰 in GBK.
const char kFiveNames[] = "\xD5\xC5\xCE\xB0,\xCD\xF5\xB7\xBC,\xC0\xEE\xC4\xC8,\xC1\xF5\xD1\xF3,"
                          "\xB3\xC2\xBD\xDC";
const std::string kLiNa = "\xC0\xEE\xC4\xC8";

// A voice and speed the model tool does not use.
Bytes SaidByTheFarEnd(const std::string &pinyin)
{
    std::vector<int16_t> samples =
        voxtrel::line_signals::Speech("cmn-latn-pinyin+m2 -s 160 -p 45", pinyin);
    return voxtrel::line_signals::ToAlaw(samples);
}

// The worker holds inside a scoring while the test asks it to.
struct ScoringGate {
    std::mutex lock;
    std::condition_variable changed;
    bool closed = false;
    int entered = 0;
};
ScoringGate g_gate;

class SpeechOnBox : public CallOnBox {
protected:
    void TearDown() override
    {
        OpenGate();
        Call("TV_StopSpeechDist");
        CallOnBox::TearDown();
    }
    int SetNames(const char *names) { return Get<int(const char *)>("TV_SetSpeechNameList")(names); }
    std::string Result(int index) { return Get<const char *(int)>("TV_GetSpeechResult")(index); }
    void CloseGate()
    {
        std::lock_guard<std::mutex> lock(g_gate.lock);
        g_gate.closed = true;
        g_gate.entered = 0;
    }
    void OpenGate()
    {
        {
            std::lock_guard<std::mutex> lock(g_gate.lock);
            g_gate.closed = false;
        }
        g_gate.changed.notify_all();
    }
    bool WorkerEntered()
    {
        std::unique_lock<std::mutex> lock(g_gate.lock);
        return g_gate.changed.wait_for(lock, HangGuard,
                                       [] { return g_gate.entered > 0; });
    }
    // Says the words after half a second of the seized line and runs the clock past
    // the capture's end.
    void Say(const Bytes &alaw)
    {
        ASSERT_FALSE(alaw.empty()) << "espeak-ng or sox missing";
        const int64_t from = Elapsed() + 500;
        Script([&](EmulatedLine &line) { line.FarEnd(At(from), alaw); });
        RunTo(from + static_cast<int64_t>(alaw.size()) / 8 + 700);
    }
    // Runs the clock on until a speech result comes or the worker had the given time; a
    // scoring takes some tens of milliseconds.
    std::vector<Heard> AwaitSpeechResult(int milliseconds)
    {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (Of(kSpeechResult).empty() && std::chrono::steady_clock::now() < deadline) {
            HostClock().Advance(10);
            Drain();
            std::this_thread::yield();
        }
        return Of(kSpeechResult);
    }
};

TEST_P(SpeechOnBox, ANameSaidByAnUntrainedVoiceIsRecognisedOnTheSecondFamilyOnly)
{
    ASSERT_EQ(SetNames(kFiveNames), 1);
    ASSERT_EQ(Call("TV_StartSpeechDist", 50), 1);
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    Say(SaidByTheFarEnd("li3 na4"));
    if (GetParam() == Family::First) {
        EXPECT_TRUE(AwaitSpeechResult(300).empty());
        return;
    }
    const auto results = AwaitSpeechResult(HangGuardMilliseconds);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, kLiNa);
    EXPECT_EQ(Result(0), kLiNa);
    EXPECT_NE(Result(1), kLiNa);
    EXPECT_EQ(Result(3), "");
}

// The first family feeds no recogniser: these run on the second only.
using SpeechOnSecondFamily = SpeechOnBox;

TEST_P(SpeechOnSecondFamily, AFillerSaidAmongThreeNamesPostsNothing)
{
    // 张伟,王芳,李娜; the far end says the first filler, 批哦皮.
    ASSERT_EQ(SetNames("\xD5\xC5\xCE\xB0,\xCD\xF5\xB7\xBC,\xC0\xEE\xC4\xC8"), 1);
    ASSERT_EQ(Call("TV_StartSpeechDist", 50), 1);
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    Say(SaidByTheFarEnd("pi1 o4 pi2"));
    // Scored: a name in second or third place, a filler first, and no result posted.
    const auto deadline = std::chrono::steady_clock::now() + HangGuard;
    while (Result(1).empty() && Result(2).empty() && std::chrono::steady_clock::now() < deadline)
        AwaitSpeechResult(10);
    EXPECT_FALSE(Result(1).empty() && Result(2).empty()) << "the word was never scored";
    EXPECT_EQ(Result(0), "");
    EXPECT_TRUE(AwaitSpeechResult(50).empty());
}

TEST_P(SpeechOnSecondFamily, RecordingGoesOnWhileTheWorkerScoresAndStopWaitsForIt)
{
    const fs::path file = fs::temp_directory_path() /
        ("voxtrel-speech-record-" + std::to_string(getpid()) + ".wav");
    ASSERT_EQ(SetNames(kFiveNames), 1);
    const int threadsStopped = ProcessThreadCount();
    ASSERT_EQ(Call("TV_StartSpeechDist", 50), 1);
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    ASSERT_EQ(Call("TV_SetRecordFileFormate", 1), 1);
    const int slot = Get<int(const char *, int, int)>("TV_StartRecordFile")(file.c_str(), 0, 0);
    ASSERT_GE(slot, 0);

    CloseGate();
    Say(SaidByTheFarEnd("li3 na4"));
    ASSERT_TRUE(WorkerEntered());
    // Held inside the scoring, the worker keeps nothing from the recording thread.
    const auto before = fs::file_size(file);
    RunTo(Elapsed() + 2000);
    EXPECT_GE(fs::file_size(file), before + 2 * 16000 - 4096);
    EXPECT_TRUE(Of(kSpeechResult).empty());

    // Stopping waits for the scoring under way, then no thread and no result is left.
    std::atomic<int> stopped{-1};
    std::thread stopper([&] { stopped = Call("TV_StopSpeechDist"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(stopped.load(), -1) << "returned while the worker scored";
    OpenGate();
    stopper.join();
    EXPECT_EQ(stopped.load(), 1);
    EXPECT_EQ(SettledThreadCount(threadsStopped), threadsStopped);
    RunTo(Elapsed() + 200);
    EXPECT_TRUE(Of(kSpeechResult).empty());
    EXPECT_EQ(Result(0), "");
    EXPECT_GE(Get<int(int, int)>("TV_StopRecordFile")(slot, 0), 0);
    fs::remove(file);
}

// The window reads the word behind the message when it handles it, after the recogniser's
// thread went on: also once recognition stopped and its names are gone.
TEST_P(SpeechOnSecondFamily, TheWordMessageOutlivesItsPoster)
{
    // 李娜 with a note, long enough that a string of the poster's own would be freed memory.
    const std::string liNaAtTheCounter = kLiNa + " at the counter";
    const std::string names = "\xD5\xC5\xCE\xB0,\xCD\xF5\xB7\xBC," + liNaAtTheCounter +
                              ",\xC1\xF5\xD1\xF3,\xB3\xC2\xBD\xDC";
    RecordingWindow window;
    ASSERT_EQ(RegisterWindow(window), 1);
    // Unregistered on every way out, before the window goes.
    const auto unregister = [&](RecordingWindow *registered) {
        Get<int(HWND, int)>("TV_UnRegMsgWnd")(registered->Handle(), 0);
    };
    const std::unique_ptr<RecordingWindow, decltype(unregister)> registration(&window, unregister);
    ASSERT_EQ(SetNames(names.c_str()), 1);
    ASSERT_EQ(Call("TV_StartSpeechDist", 50), 1);
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    Say(SaidByTheFarEnd("li3 na4"));
    ASSERT_EQ(AwaitSpeechResult(HangGuardMilliseconds).size(), 1u);
    const auto posted = window.Of(kSpeechResultMessage);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(reinterpret_cast<const char *>(posted[0].lParam), liNaAtTheCounter);
    EXPECT_EQ(Call("TV_StopSpeechDist"), 1);
    EXPECT_EQ(reinterpret_cast<const char *>(posted[0].lParam), liNaAtTheCounter);
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, SpeechOnBox,
                         ::testing::Values(Family::First, Family::Second));
INSTANTIATE_TEST_SUITE_P(SecondFamily, SpeechOnSecondFamily, ::testing::Values(Family::Second));

} // namespace

// The library calls this before each scoring: it waits while the gate is closed.
extern "C" __attribute__((visibility("default"))) void voxtrel_speech_scoring_hook()
{
    std::unique_lock<std::mutex> lock(g_gate.lock);
    ++g_gate.entered;
    g_gate.changed.notify_all();
    g_gate.changed.wait(lock, [] { return !g_gate.closed; });
}
