/*
 * Opens, closes, reopens and unloads the library on the host's emulated box. At each step it
 * checks the open state, the box's control value, the device messages sent to a registered window
 * and the thread count.
 */
#include "tests/voxtrel/dlopen_box/box_fixture.h"

namespace {

TEST_F(DlopenBox, OpensTheBoxAndCloseJoinsItsThreads)
{
    HostBox().Plug();
    auto initialize = Get<int(int, int)>("TV_InitializeEX");
    ASSERT_EQ(initialize(0, 0), 1);
    // An open box runs more than one thread beyond those counted before the load.
    EXPECT_GT(ProcessThreadCount(), m_threadsBefore + 1);
    EXPECT_EQ(initialize(0, 0), 1) << "opening an open library changes nothing";
    EXPECT_EQ(Call("TV_GetInitState"), 1);
    EXPECT_EQ(Call("TV_GetDeviceID"), 1);
    EXPECT_EQ(Call("TV_GetDeviceFuncMode"), 0xE9);
    EXPECT_EQ(Get<int(int)>("TV_EnableDeviceWatchDog")(1), 0);
    EXPECT_EQ(HostBox().ControlA(), 0x08);
    // TV_GetCtrlState reports the same value that the emulated box holds.
    EXPECT_EQ(Call("TV_GetCtrlState"), 0x08);

    EXPECT_EQ(Call("TV_Disable"), 1);
    EXPECT_EQ(Call("TV_GetInitState"), 0);
    // Closing sets the box's control value back to zero.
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
    // Each device message arrives exactly once, even though the window was waited on twice.
    EXPECT_EQ(window.CountDevice(0), 1);
    EXPECT_EQ(window.CountDevice(1), 1);
    EXPECT_EQ(PopEventType(), 36);
    EXPECT_EQ(PopEventType(), 37);
    // The unplug and the plug queued exactly two events, and the queue is empty after them.
    EXPECT_EQ(PopEventType(), -1);
    EXPECT_EQ(Call("TV_Disable"), 1);
}

TEST_F(DlopenBox, KeepTryingFindsABoxPluggedInLater)
{
    RecordingWindow window;
    // The window is registered before any open, with the second argument set to 1.
    ASSERT_EQ(Get<int(HWND, int)>("TV_RegMsgWnd")(window.Handle(), 1), 1);
    // Keep-trying with no box answers 0 but leaves threads running, so the later plug is found
    // without another call.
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
    // TV_ReInit opens the box exactly once more and restores the control value that an open sets.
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
