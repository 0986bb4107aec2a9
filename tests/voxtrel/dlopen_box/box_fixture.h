/*
 * Test fixture that resets the host's emulated box and loads a fresh library for each test. On
 * teardown it unloads the library and checks that the thread count is back at its value from
 * before the load. Its helpers call exports by name and read queued events and the driven clock.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/voxtrel/dlopen/library_loader.h"
#include "tests/voxtrel/dlopen/thread_count.h"
#include "tests/voxtrel/dlopen_box/host_box.h"
#include "tests/voxtrel/dlopen_box/recording_window.h"
#include "voxtrel/api/voxtrel.h"

// The built library loaded for one test, on the host's emulated box and
// driven clock; every thread it started must be gone when it is unloaded.
class DlopenBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All emulated box state is reset before loading, so a plug, stall or log left by an
        // earlier test cannot reach this one.
        HostBox().Unplug();
        HostBox().SetUsbAvailable(true);
        HostBox().SetOtherBoxTaken(false);
        HostBox().StallPipe(0);
        HostBox().ClearLogs();
        HostBox().ResetLine();
        HostBox().Framed().RemoveAll();
        HostBox().Framed().ClearLog();
        m_threadsBefore = ProcessThreadCount();
        m_library = std::make_unique<LoadedVoxtrel>();
        ASSERT_TRUE(m_library->Loaded()) << dlerror();
    }
    void TearDown() override
    {
        // Resetting the pointer unloads the library before the thread count is compared.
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
    int Call(const char *name, int argument) { return Get<int(int)>(name)(argument); }
    int Open(int filter = 0, int keepTrying = 0)
    {
        return Get<int(int, int)>("TV_InitializeEX")(filter, keepTrying);
    }
    int RegisterWindow(RecordingWindow &window, int exclusive = 0)
    {
        return Get<int(HWND, int)>("TV_RegMsgWnd")(window.Handle(), exclusive);
    }
    int PopEventType()
    {
        TelEvent event{};
        // Answers -1 whenever TV_GetEvent does not return 1, so an empty queue reads as -1.
        return Get<int(void *)>("TV_GetEvent")(&event) == 1 ? event.type : -1;
    }
    int64_t Now() { return HostClock().NowMilliseconds(); }

    std::unique_ptr<LoadedVoxtrel> m_library;
    int m_threadsBefore = 0;
};
