#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "tests/voxtrel/dlopen_box/host_box.h"
#include "voxtrel/api/voxtrel.h"

constexpr uint32_t kDeviceMessage = 0x0400 + 700;

// Moves the host clock on in steps until `done` holds or `limit` ms passed;
// true when it holds.
inline bool AdvanceUntil(const std::function<bool()> &done, int64_t limit)
{
    for (int64_t waited = 0; waited <= limit; waited += 10) {
        if (done())
            return true;
        HostClock().Advance(10);
    }
    return done();
}

// A host window that keeps what the library posts to it, with the clock time.
class RecordingWindow {
public:
    struct Posted {
        int64_t time;
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };

    RecordingWindow()
    {
        m_window.post = &RecordingWindow::Post;
        m_window.user = this;
    }
    HWND Handle() { return &m_window; }

    int Count(uint32_t message, uintptr_t wParam)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int count = 0;
        for (const Posted &posted : m_posted)
            count += posted.message == message && posted.wParam == wParam;
        return count;
    }
    int CountDevice(uintptr_t wParam) { return Count(kDeviceMessage, wParam); }
    // Advances the clock until the device message with this wParam came.
    bool WaitForDevice(uintptr_t wParam, int64_t limit = 10000)
    {
        return AdvanceUntil([&] { return CountDevice(wParam) > 0; }, limit);
    }
    // The posts of one message, in order.
    std::vector<Posted> Of(uint32_t message)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Posted> found;
        for (const Posted &posted : m_posted) {
            if (posted.message == message)
                found.push_back(posted);
        }
        return found;
    }
    std::vector<Posted> All()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posted;
    }

private:
    static void Post(TvHostWindow *window, uint32_t message, uintptr_t wParam, intptr_t lParam)
    {
        auto *self = static_cast<RecordingWindow *>(window->user);
        int64_t now = HostClock().NowMillisecondsLocked();
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_posted.push_back({now, message, wParam, lParam});
    }

    TvHostWindow m_window{};
    std::mutex m_mutex;
    std::vector<Posted> m_posted;
};
