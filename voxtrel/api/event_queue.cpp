/*
 * Turns each raised telephone event into a queued record and a set of window messages. Post looks
 * up the code's rule in a fixed table and builds the record and the main message. Then, under the
 * lock, it checks mute, pushes the record, fills the text buffer and takes a snapshot of the
 * target windows. The posts run after the lock is released: each one is first entered in
 * m_postsInFlight and later removed by PostDone, so UnregisterWindow can wait on the condition
 * variable until no other thread is still posting to a window it removed. The slots form a fixed
 * FIFO of 20, where type -1 marks a free slot and every used slot sits before the free ones; a
 * full queue drops its oldest record.
 */
#include "voxtrel/api/event_queue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace voxtrel {

namespace {

// How an event turns into its message and record.
struct EventRule {
    int32_t code;
    uint32_t message;
    // When set, the event is dropped entirely while SetMuted holds a nonzero value.
    bool muted;
    // When set, the first number travels in the main message's wParam; otherwise wParam is 0
    // unless Post overrides it.
    bool wParamIsValue;
    // When set, the first number is kept in the queued record's param; otherwise param is 0.
    bool paramIsValue;
    // When set, the event must be raised through the text overload, and the message's lParam is
    // the address of the library buffer.
    bool lParamIsText;
};

// FindRule scans this table in order, and a code absent from it is never raised. The two device
// events share WM_TV_DEVICE and the two microphone events share one message; Post sets wParam to 1
// for the attached and mic-in cases to tell them apart.
constexpr EventRule kRules[] = {
    {TVE_PHONE_OFFHOOK, kWmUser + 712, false, false, false, false},
    {TVE_HOOK_CTRL, kWmUser + 730, false, true, true, false},
    {TVE_RING, kWmUser + 710, true, true, true, false},
    {TVE_DIAL_END, kWmUser + 711, true, false, false, false},
    {TVE_PLAY_FILE, kWmUser + 716, false, true, true, false},
    {TVE_POLARITY, kWmUser + 729, false, false, false, false},
    {TVE_CALLERID_SENT, kWmUser + 732, false, false, false, false},
    {TVE_CONNECT_END, kWmUser + 723, false, false, false, false},
    {TVE_DTMF, kWmUser + 707, false, true, true, true},
    {TVE_REMOTE_ANSWER, kWmUser + 709, true, true, true, false},
    {TVE_REMOTE_HANGUP, kWmUser + 706, true, false, false, false},
    {TVE_NOBODY, kWmUser + 715, true, false, false, false},
    {TVE_BUSY, kWmUser + 717, true, false, false, false},
    {TVE_PHONE_HANGUP, kWmUser + 713, false, false, false, false},
    {TVE_RINGBACK, kWmUser + 727, true, false, false, false},
    {TVE_PHONE_DIGITS, kWmUser + 719, true, false, false, true},
    {TVE_CALLERID, kWmUser + 718, true, true, true, true},
    {TVE_RING_END, kWmUser + 720, true, true, true, false},
    {TVE_RINGBACK_PHONE, kWmUser + 714, true, false, false, true},
    {TVE_RINGBACK_PC, kWmUser + 728, false, false, false, true},
    {TVE_DEVICE_REMOVED, WM_TV_DEVICE, false, false, false, false},
    {TVE_DEVICE_ATTACHED, WM_TV_DEVICE, false, false, false, false},
    {TVE_DTMF_TEXT, kWmUser + 724, true, false, false, true},
    {TVE_MIC_IN, kWmUser + 725, false, false, false, false},
    {TVE_MIC_OUT, kWmUser + 725, false, false, false, false},
    {TVE_FLASH, kWmUser + 726, false, false, false, false},
    {TVE_SPEECH_RESULT, kWmUser + 731, false, false, false, true},
};

// Returns null for a code not in kRules, which makes Post refuse the event.
const EventRule *FindRule(int32_t code)
{
    for (const EventRule &rule : kRules) {
        if (rule.code == code)
            return &rule;
    }
    return nullptr;
}

// A zeroed record with type -1 marks a free slot; Push, Pop and Count all stop at the first such
// slot.
void FreeSlot(TelEvent &slot)
{
    std::memset(&slot, 0, sizeof(slot));
    slot.type = -1;
}

// The field is zeroed first and at most kTextLength (45) characters are copied, so a longer text
// is cut at 45 characters and a null text leaves the field all zero.
void SetText(TelEvent &event, const char *text)
{
    std::memset(event.text, 0, sizeof(event.text));
    if (text == nullptr)
        return;
    size_t length = strnlen(text, EventQueue::kTextLength);
    std::memcpy(event.text, text, length);
}

} // namespace

// Every slot starts free, so Count is 0 and Pop returns 0 until an event is raised.
EventQueue::EventQueue()
{
    for (TelEvent &slot : m_slots)
        FreeSlot(slot);
}

bool EventQueue::Raise(int32_t code, int32_t value, int32_t detail)
{
    // This overload passes no text buffer, so Post rejects any code whose rule has lParamIsText
    // set.
    return Post(code, value, detail, nullptr, nullptr);
}

bool EventQueue::Raise(int32_t code, int32_t value, const char *text, EventText &buffer)
{
    // detail is always 0 here; only the ring and play-file cases read it.
    return Post(code, value, 0, text, &buffer);
}

bool EventQueue::Post(int32_t code, int32_t value, int32_t detail, const char *text,
                      EventText *buffer)
{
    // For example, TVE_DTMF has lParamIsText set, so raising it through the three-number overload
    // fails, and raising TVE_BUSY through the text overload fails too.
    const EventRule *rule = FindRule(code);
    // A text message's lParam is only ever a buffer of the library, never the poster's text.
    if (rule == nullptr || rule->lParamIsText != (buffer != nullptr))
        return false;
    const char *source = text != nullptr ? text : "";
    if ((code == TVE_RINGBACK_PHONE || code == TVE_RINGBACK_PC) && source[0] == '\0')
        return false;

    TelEvent event;
    FreeSlot(event);
    event.type = code;
    // For example, TVE_RING with value 3 queues param 3, while TVE_BUSY with the same value queues
    // 0.
    event.param = rule->paramIsValue ? value : 0;
    Message main;
    main.message = rule->message;
    // Casting through uint32_t keeps a negative value as its 32-bit pattern instead of
    // sign-extending it to pointer width, so -1 becomes 0xFFFFFFFF.
    main.wParam = rule->wParamIsValue ? static_cast<uintptr_t>(static_cast<uint32_t>(value)) : 0;
    char number[16] = {};
    switch (code) {
    case TVE_RING:
        // The lParam carries detail itself, while the record's text is "1" when detail is nonzero
        // and empty otherwise.
        main.lParam = detail;
        SetText(event, detail != 0 ? "1" : "");
        break;
    case TVE_PLAY_FILE:
        main.lParam = detail;
        // The 16 bytes of number are enough for any int written in decimal.
        std::snprintf(number, sizeof(number), "%d", detail);
        SetText(event, number);
        break;
    case TVE_DTMF:
        // Only the first character of the DTMF text goes into the record; since number was
        // zero-filled, the record text has one character, or none for an empty text.
        number[0] = source[0];
        SetText(event, number);
        break;
    case TVE_DEVICE_ATTACHED:
    case TVE_MIC_IN:
        // Distinguishes the attached and mic-in events from the removed and mic-out events that
        // share their message.
        main.wParam = 1;
        break;
    default:
        SetText(event, rule->lParamIsText ? source : "");
        break;
    }

    // For DTMF, one WM_TV_DTMF_CHAR message per character follows the main one, with the same
    // wParam and the character as an unsigned value in lParam; the text "12" therefore gives three
    // messages.
    std::vector<Message> messages{main};
    if (code == TVE_DTMF) {
        for (const char *character = source; *character != '\0'; ++character) {
            Message extra;
            extra.message = WM_TV_DTMF_CHAR;
            extra.wParam = main.wParam;
            extra.lParam = static_cast<unsigned char>(*character);
            messages.push_back(extra);
        }
    }

    std::vector<HWND> targets;
    const std::thread::id self = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Returning here, before Push, means a muted event is neither queued nor posted; the check
        // runs under the lock, so it sees the latest SetMuted.
        if (rule->muted && m_muted != 0)
            return false;
        // The dialled flag is set on the first dial-end or telephone-digits event and is cleared
        // only through SetDialled.
        if ((code == TVE_DIAL_END || code == TVE_PHONE_DIGITS) && m_dialled == 0)
            m_dialled = 1;
        // When all 20 slots are used, Push drops the oldest record.
        Push(event);
        if (buffer != nullptr)
            messages.front().lParam = reinterpret_cast<intptr_t>(buffer->Assign(source));
        // An exclusive window receives every post in place of the shared table.
        if (m_exclusiveWindow != nullptr) {
            targets.push_back(m_exclusiveWindow);
        } else {
            for (HWND window : m_windows) {
                if (window != nullptr)
                    targets.push_back(window);
            }
        }
        // These entries are made before the lock is released, so a concurrent UnregisterWindow
        // sees the posts and waits for them.
        for (HWND window : targets)
            m_postsInFlight.push_back({window, self});
    }
    for (HWND window : targets) {
        for (const Message &message : messages) {
            // A window with no post function is skipped but still goes through PostDone, so its
            // in-flight entry is removed.
            if (window->post != nullptr)
                window->post(window, message.message, message.wParam, message.lParam);
        }
        PostDone(window, self);
    }
    return true;
}

// Erases only the first entry that matches both window and thread, then wakes every waiter in
// WaitForPostsTo so it can recheck its predicate.
void EventQueue::PostDone(HWND window, std::thread::id thread)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto done = std::find_if(m_postsInFlight.begin(), m_postsInFlight.end(),
                                 [&](const PostInFlight &post) {
                                     return post.window == window && post.thread == thread;
                                 });
        if (done != m_postsInFlight.end())
            m_postsInFlight.erase(done);
    }
    m_postDone.notify_all();
}

void EventQueue::WaitForPostsTo(std::unique_lock<std::mutex> &lock, HWND window)
{
    // A host that unregisters from inside its own post would wait for itself.
    const std::thread::id self = std::this_thread::get_id();
    // The predicate is rechecked under the lock after each notify and stops the wait once every
    // remaining entry for the window comes from the calling thread, or none remain.
    m_postDone.wait(lock, [&] {
        return std::none_of(m_postsInFlight.begin(), m_postsInFlight.end(),
                            [&](const PostInFlight &post) {
                                return post.window == window && post.thread != self;
                            });
    });
}

// The record goes into the first free slot; since used slots stay contiguous from slot 0, this
// keeps arrival order.
void EventQueue::Push(const TelEvent &event)
{
    for (TelEvent &slot : m_slots) {
        if (slot.type == -1) {
            slot = event;
            return;
        }
    }
    // The queue is full at this point: every slot shifts down by one, slot 0 is lost, and the new
    // record goes last.
    for (int index = 1; index < kSlotCount; ++index)
        m_slots[index - 1] = m_slots[index];
    m_slots[kSlotCount - 1] = event;
}

// Returns 1 with the oldest record copied out, or 0 when slot 0 is free, which means the queue is
// empty.
int EventQueue::Pop(TelEvent &event)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_slots[0].type == -1)
        return 0;
    event.type = m_slots[0].type;
    event.param = m_slots[0].param;
    std::memset(event.text, 0, sizeof(event.text));
    std::memcpy(event.text, m_slots[0].text, sizeof(event.text));
    FreeSlot(m_slots[0]);
    // Shifts the used run down by one, freeing each moved-from slot, and stops at the first free
    // slot.
    for (int index = 1; index < kSlotCount && m_slots[index].type != -1; ++index) {
        m_slots[index - 1] = m_slots[index];
        FreeSlot(m_slots[index]);
    }
    return 1;
}

// Size and pointers are checked before popping, so a rejected call leaves the queue unchanged.
int EventQueue::PopInto(int32_t *type, int32_t *param, char *text, int32_t size)
{
    if (size < static_cast<int32_t>(sizeof(TelEvent{}.text)))
        return -1;
    if (type == nullptr || param == nullptr || text == nullptr)
        return -1;
    TelEvent event;
    if (Pop(event) == 0)
        return 0;
    *type = event.type;
    *param = event.param;
    // The caller's whole buffer is zeroed first, so any bytes past the record's text come out
    // zero.
    std::memset(text, 0, static_cast<size_t>(size));
    std::memcpy(text, event.text, sizeof(event.text));
    return 1;
}

void EventQueue::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (TelEvent &slot : m_slots)
        FreeSlot(slot);
}

// Counts from slot 0 up to the first free slot, which is correct because used slots stay
// contiguous.
int EventQueue::Count()
{
    std::lock_guard<std::mutex> lock(m_lock);
    int count = 0;
    while (count < kSlotCount && m_slots[count].type != -1)
        ++count;
    return count;
}

// Exclusive registration replaces any previous exclusive window and returns 1. Otherwise the scan
// returns 0 if it meets the window before an empty entry, or else fills the first empty entry and
// returns 1, so a window stored after an empty entry can end up stored twice. A full table of 10
// returns 0.
int EventQueue::RegisterWindow(HWND window, int exclusive)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (exclusive != 0) {
        m_exclusiveWindow = window;
        return 1;
    }
    for (HWND &entry : m_windows) {
        if (entry == window)
            return 0;
        if (entry == nullptr) {
            entry = window;
            return 1;
        }
    }
    return 0;
}

// In exclusive mode the argument is ignored: the exclusive window is cleared, any posts to the
// previous one are waited for, and the result is 1. In non-exclusive mode only the first matching
// entry is cleared, and the result is 0 for a null or unregistered window.
int EventQueue::UnregisterWindow(HWND window, int exclusive)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (exclusive != 0) {
        HWND previous = m_exclusiveWindow;
        m_exclusiveWindow = nullptr;
        if (previous != nullptr)
            WaitForPostsTo(lock, previous);
        return 1;
    }
    for (HWND &entry : m_windows) {
        if (entry == window && window != nullptr) {
            entry = nullptr;
            // Registered twice: the other entry still receives, so no wait.
            if (std::find(std::begin(m_windows), std::end(m_windows), window)
                == std::end(m_windows))
                WaitForPostsTo(lock, window);
            return 1;
        }
    }
    return 0;
}

void EventQueue::SetMuted(int32_t muted)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_muted = muted;
}

int32_t EventQueue::Muted()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_muted;
}

void EventQueue::SetDialled(int32_t dialled)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_dialled = dialled;
}

int32_t EventQueue::Dialled()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_dialled;
}

} // namespace voxtrel
