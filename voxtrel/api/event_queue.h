#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "voxtrel/api/voxtrel.h"
#include "voxtrel/support/event_text.h"

namespace voxtrel {

// Event codes of the queue.
enum EventCode : int32_t {
    TVE_PHONE_OFFHOOK = 0,
    TVE_HOOK_CTRL = 1,
    TVE_RING = 3,
    TVE_DIAL_END = 4,
    TVE_PLAY_FILE = 5,
    TVE_POLARITY = 6,
    TVE_CALLERID_SENT = 7,
    TVE_CONNECT_END = 9,
    TVE_DTMF = 10,
    TVE_REMOTE_ANSWER = 11,
    TVE_REMOTE_HANGUP = 12,
    TVE_NOBODY = 13,
    TVE_BUSY = 14,
    TVE_PHONE_HANGUP = 19,
    TVE_RINGBACK = 28,
    TVE_PHONE_DIGITS = 29,
    TVE_CALLERID = 30,
    TVE_RING_END = 31,
    TVE_RINGBACK_PHONE = 33,
    TVE_RINGBACK_PC = 34,
    TVE_DEVICE_REMOVED = 36,
    TVE_DEVICE_ATTACHED = 37,
    TVE_DTMF_TEXT = 40,
    TVE_MIC_IN = 41,
    TVE_MIC_OUT = 42,
    TVE_FLASH = 43,
    TVE_SPEECH_RESULT = 44,
};

constexpr uint32_t kWmUser = 0x0400;
constexpr uint32_t WM_TV_DEVICE = kWmUser + 700;
constexpr uint32_t WM_TV_DTMF_CHAR = kWmUser + 722;

// The queue of telephone events and the windows they are posted to. One
// lock covers the slots and the window table; messages are posted after it
// is released.
class EventQueue {
public:
    static constexpr int kSlotCount = 20;
    static constexpr int kWindowCount = 10;
    static constexpr int kTextLength = 45;

    EventQueue();
    EventQueue(const EventQueue &) = delete;
    EventQueue &operator=(const EventQueue &) = delete;

    // Raises an event: `value` is its first number (ring count, kind, flag,
    // stream or hook state) and `detail` its second (ring ended, end flag).
    // Muted events are neither queued nor posted. False when the event was
    // not raised; always for the events whose message carries a text.
    bool Raise(int32_t code, int32_t value = 0, int32_t detail = 0);
    // Raises an event whose message carries a text (caller ID, digits, DTMF
    // text, a recognised word): the text goes into the queued record and into
    // `buffer`, the library's buffer for it, whose address is the message's
    // lParam; written under the queue's lock. Ringback events without digits
    // are not raised.
    bool Raise(int32_t code, int32_t value, const char *text, EventText &buffer);

    int Pop(TelEvent &event);
    // Into three outputs: -1 when size is below 46, 0 when empty, else 1.
    int PopInto(int32_t *type, int32_t *param, char *text, int32_t size);
    void Clear();
    int Count();

    int RegisterWindow(HWND window, int exclusive);
    // Returns once no other thread is posting to the window any more, so
    // the host may free it right after.
    int UnregisterWindow(HWND window, int exclusive);

    void SetMuted(int32_t muted);
    int32_t Muted();
    void SetDialled(int32_t dialled);
    int32_t Dialled();

private:
    struct Message {
        uint32_t message = 0;
        uintptr_t wParam = 0;
        intptr_t lParam = 0;
    };

    // A post to `window` from `thread`, running outside the lock.
    struct PostInFlight {
        HWND window;
        std::thread::id thread;
    };

    bool Post(int32_t code, int32_t value, int32_t detail, const char *text, EventText *buffer);
    void Push(const TelEvent &event);
    void PostDone(HWND window, std::thread::id thread);
    void WaitForPostsTo(std::unique_lock<std::mutex> &lock, HWND window);

    std::mutex m_lock;
    std::condition_variable m_postDone;
    std::vector<PostInFlight> m_postsInFlight;
    TelEvent m_slots[kSlotCount];
    HWND m_windows[kWindowCount] = {};
    HWND m_exclusiveWindow = nullptr;
    int32_t m_muted = 0;
    int32_t m_dialled = 0;
};

} // namespace voxtrel
