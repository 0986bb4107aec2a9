#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "tests/voxtrel/dlopen/library_loader.h"
#include "tests/voxtrel/dlopen/thread_count.h"
#include "tests/voxtrel/dlopen_box/host_box.h"
#include "voxtrel/api/voxtrel.h"

namespace {

constexpr uint32_t kDeviceMessage = 0x0400 + 700;
constexpr int kWaitMilliseconds = 10000;

struct Posted {
    uint32_t message;
    uintptr_t wParam;
};

// A host window that keeps what the library posts to it.
class RecordingWindow {
public:
    RecordingWindow()
    {
        m_window.post = &RecordingWindow::Post;
        m_window.user = this;
    }
    HWND Handle() { return &m_window; }

    bool WaitForDevice(uintptr_t wParam)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMilliseconds),
                                  [&] { return CountLocked(wParam) > 0; });
    }
    int Count(uintptr_t wParam)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return CountLocked(wParam);
    }

private:
    static void Post(TvHostWindow *window, uint32_t message, uintptr_t wParam, intptr_t)
    {
        auto *self = static_cast<RecordingWindow *>(window->user);
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_posted.push_back({message, wParam});
        }
        self->m_changed.notify_all();
    }
    int CountLocked(uintptr_t wParam)
    {
        int count = 0;
        for (const Posted &posted : m_posted)
            count += posted.message == kDeviceMessage && posted.wParam == wParam;
        return count;
    }

    TvHostWindow m_window{};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Posted> m_posted;
};

class DlopenBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostBox().Unplug();
        m_threadsBefore = ProcessThreadCount();
        m_library = std::make_unique<LoadedVoxtrel>();
        ASSERT_TRUE(m_library->Loaded()) << dlerror();
    }
    void TearDown() override
    {
        m_library.reset();
        EXPECT_EQ(SettledThreadCount(m_threadsBefore), m_threadsBefore)
            << "a thread outlived the library";
    }
    template <typename Function>
    Function *Get(const char *name)
    {
        Function *function = m_library->Get<Function>(name);
        EXPECT_NE(function, nullptr) << name;
        return function;
    }
    int Call(const char *name) { return Get<int()>(name)(); }
    int PopEventType()
    {
        TelEvent event{};
        return Get<int(void *)>("TV_GetEvent")(&event) == 1 ? event.type : -1;
    }

    std::unique_ptr<LoadedVoxtrel> m_library;
    int m_threadsBefore = 0;
};

TEST_F(DlopenBox, OpensTheBoxAndCloseJoinsItsThreads)
{
    HostBox().Plug();
    auto initialize = Get<int(int, int)>("TV_InitializeEX");
    ASSERT_EQ(initialize(0, 0), 1);
    EXPECT_GT(ProcessThreadCount(), m_threadsBefore + 1);
    EXPECT_EQ(initialize(0, 0), 1) << "opening an open library changes nothing";
    EXPECT_EQ(Call("TV_GetInitState"), 1);
    EXPECT_EQ(Call("TV_GetDeviceID"), 1);
    EXPECT_EQ(Call("TV_GetDeviceFuncMode"), 0xE9);
    EXPECT_EQ(Get<int(int)>("TV_EnableDeviceWatchDog")(1), 0);
    EXPECT_EQ(HostBox().ControlA(), 0x08);
    EXPECT_EQ(Call("TV_GetCtrlState"), 0x08);

    EXPECT_EQ(Call("TV_Disable"), 1);
    EXPECT_EQ(Call("TV_GetInitState"), 0);
    EXPECT_EQ(HostBox().ControlA(), 0x00);
    // Only the DSP worker stays; it ends when the library is unloaded.
    EXPECT_EQ(SettledThreadCount(m_threadsBefore + 1), m_threadsBefore + 1);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(DlopenBox, UnplugPostsRemovalOnceAndPlugPostsAttach)
{
    HostBox().Plug();
    RecordingWindow window;
    ASSERT_EQ(Get<int(int, int)>("TV_InitializeEX")(0, 0), 1);
    ASSERT_EQ(Get<int(HWND, int)>("TV_RegMsgWnd")(window.Handle(), 0), 1);

    HostBox().Unplug();
    ASSERT_TRUE(window.WaitForDevice(0));
    EXPECT_EQ(Call("TV_GetInitState"), 0);
    HostBox().Plug();
    ASSERT_TRUE(window.WaitForDevice(1));
    EXPECT_EQ(Call("TV_GetInitState"), 1);
    EXPECT_EQ(window.Count(0), 1);
    EXPECT_EQ(window.Count(1), 1);
    EXPECT_EQ(PopEventType(), 36);
    EXPECT_EQ(PopEventType(), 37);
    EXPECT_EQ(PopEventType(), -1);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(DlopenBox, KeepTryingFindsABoxPluggedInLater)
{
    RecordingWindow window;
    ASSERT_EQ(Get<int(HWND, int)>("TV_RegMsgWnd")(window.Handle(), 1), 1);
    EXPECT_EQ(Get<int(int, int)>("TV_InitializeEX")(0, 1), 0);
    EXPECT_GT(ProcessThreadCount(), m_threadsBefore);
    HostBox().Plug();
    ASSERT_TRUE(window.WaitForDevice(1));
    EXPECT_EQ(Call("TV_GetInitState"), 1);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(DlopenBox, ReInitReopensTheBox)
{
    HostBox().Plug();
    ASSERT_EQ(Get<int(int, int)>("TV_InitializeEX")(0, 0), 1);
    int opensBefore = HostBox().OpenCount();
    EXPECT_EQ(Call("TV_ReInit"), 1);
    EXPECT_EQ(HostBox().OpenCount(), opensBefore + 1);
    EXPECT_EQ(Call("TV_GetInitState"), 1);
    EXPECT_EQ(HostBox().ControlA(), 0x08);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(DlopenBox, UnloadingAnOpenLibraryJoinsEveryThread)
{
    HostBox().Plug();
    ASSERT_EQ(Get<int(int, int)>("TV_InitializeEX")(0, 0), 1);
    EXPECT_GT(ProcessThreadCount(), m_threadsBefore);
    // TearDown unloads without TV_Disable and checks the thread count.
}

} // namespace
