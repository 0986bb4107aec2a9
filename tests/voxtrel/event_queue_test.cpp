/*
 * Tests EventQueue, a bounded queue of telephone events whose Raise also posts a message to every
 * registered host window. The fixture's two TvHostWindow objects share the post function Record,
 * which appends each post to the global `posted`; SetUp empties it so every test sees only its own
 * posts. Each test raises events, then checks two things: what was posted (window, message,
 * wParam, lParam) and what Pop or PopInto hands back. Later tests cover the window table's
 * register and unregister rules, how long EventText storage lives, and how posting relates to the
 * queue's lock and its concurrent unregistering.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "voxtrel/api/event_queue.h"

namespace {

using namespace voxtrel;

// One recorded call to a window's post function, so tests can check the target, message and both
// parameters in posting order.
struct Posted {
    TvHostWindow *window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Global because a post function is a plain function pointer that gets no fixture context; SetUp
// clears it before every test.
std::vector<Posted> posted;

void Record(TvHostWindow *window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    posted.push_back({window, message, wParam, lParam});
}

struct EventQueueTest : ::testing::Test {
    void SetUp() override { posted.clear(); }
    // Both windows post through Record with no user pointer, so their posts differ only by the
    // window address stored in `posted`.
    TvHostWindow first{&Record, nullptr};
    TvHostWindow second{&Record, nullptr};
    // Text overloads of Raise write into this buffer and post its address as lParam, so it must
    // live as long as the queue's users read it.
    EventText buffer;
    EventQueue queue;
};

TEST_F(EventQueueTest, TwentyOneEventsKeepTheNewestTwenty)
{
    // Twenty-one raises into a queue that keeps twenty: ring 1 is dropped, pops yield params 2 to
    // 21 in order, and the next pop returns 0.
    for (int ring = 1; ring <= 21; ++ring)
        queue.Raise(TVE_RING, ring, 0);
    EXPECT_EQ(queue.Count(), 20);
    for (int expected = 2; expected <= 21; ++expected) {
        TelEvent event;
        ASSERT_EQ(queue.Pop(event), 1);
        EXPECT_EQ(event.type, TVE_RING);
        EXPECT_EQ(event.param, expected);
    }
    TelEvent event;
    EXPECT_EQ(queue.Pop(event), 0);
}

TEST_F(EventQueueTest, PopIntoChecksTheTextSize)
{
    queue.Raise(TVE_CALLERID, 0x10000, "13800138000", buffer);
    int32_t type = 0;
    int32_t param = 0;
    char text[64];
    std::memset(text, 'x', sizeof(text));
    // A text size of 45 is refused with -1 and leaves the event queued (Count stays 1); 46 is
    // accepted, room for 45 characters plus the terminator.
    EXPECT_EQ(queue.PopInto(&type, &param, text, 45), -1);
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.PopInto(&type, &param, text, 46), 1);
    EXPECT_EQ(type, TVE_CALLERID);
    EXPECT_EQ(param, 0x10000);
    EXPECT_STREQ(text, "13800138000");
    EXPECT_EQ(queue.PopInto(&type, &param, text, 46), 0);
}

TEST_F(EventQueueTest, LongTextsAreCutTo45Characters)
{
    // Fifty digits go in, and the queued text keeps only the first 45.
    std::string digits(50, '7');
    queue.Raise(TVE_CALLERID, 0, digits.c_str(), buffer);
    TelEvent event;
    ASSERT_EQ(queue.Pop(event), 1);
    EXPECT_EQ(std::string(event.text), digits.substr(0, 45));
}

TEST_F(EventQueueTest, WindowTableRules)
{
    // A second registration of the same window in the same mode returns 0.
    EXPECT_EQ(queue.RegisterWindow(&first, 0), 1);
    EXPECT_EQ(queue.RegisterWindow(&first, 0), 0);
    EXPECT_EQ(queue.RegisterWindow(&second, 0), 1);
    // Entry 0 freed: the scan stops at the first empty entry, so `second`
    // is stored a second time and gets every message twice.
    EXPECT_EQ(queue.UnregisterWindow(&first, 0), 1);
    EXPECT_EQ(queue.UnregisterWindow(&first, 0), 0);
    EXPECT_EQ(queue.RegisterWindow(&second, 0), 1);
    queue.Raise(TVE_PHONE_OFFHOOK);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].window, &second);
    EXPECT_EQ(posted[1].window, &second);
    // Posted message numbers in this file are 0x0400 plus a per-event offset taken from the shown
    // cases.
    EXPECT_EQ(posted[0].message, 0x0400u + 712);

    posted.clear();
    // Registering with mode 1 makes `first` the exclusive target: FLASH then reaches only it, even
    // though `second` is stored twice.
    EXPECT_EQ(queue.RegisterWindow(&first, 1), 1);
    queue.Raise(TVE_FLASH);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].window, &first);
    posted.clear();
    EXPECT_EQ(queue.UnregisterWindow(&second, 1), 1); // any window clears the exclusive one
    queue.Raise(TVE_FLASH);
    // With the exclusive window cleared, both stored entries of `second` get the post again.
    EXPECT_EQ(posted.size(), 2u);

    // These registrations use up whatever entries remain, so the next one is refused with 0.
    for (int index = 0; index < 20; ++index)
        queue.RegisterWindow(reinterpret_cast<HWND>(0x1000 + index), 0);
    EXPECT_EQ(queue.RegisterWindow(reinterpret_cast<HWND>(0x9000), 0), 0);
}

TEST_F(EventQueueTest, MessagesAndParameters)
{
    queue.RegisterWindow(&first, 0);
    struct Case {
        int32_t code;
        int32_t value;
        int32_t detail;
        const char *text;
        uint32_t message;
        uintptr_t wParam;
        int32_t param;
        const char *queuedText;
    };
    // Each case lists the raised code and arguments, then the expected message offset and wParam,
    // then the param and text that Pop returns; e.g. RING with detail 1 queues text "1", and
    // DEVICE_ATTACHED posts wParam 1 but queues param 0.
    const Case cases[] = {
        {TVE_RING, 3, 1, nullptr, 710, 3, 3, "1"},
        {TVE_RING, 4, 0, nullptr, 710, 4, 4, ""},
        {TVE_PLAY_FILE, 2, 1, nullptr, 716, 2, 2, "1"},
        {TVE_HOOK_CTRL, 1, 0, nullptr, 730, 1, 1, ""},
        {TVE_DEVICE_REMOVED, 0, 0, nullptr, 700, 0, 0, ""},
        {TVE_DEVICE_ATTACHED, 0, 0, nullptr, 700, 1, 0, ""},
        {TVE_MIC_IN, 0, 0, nullptr, 725, 1, 0, ""},
        {TVE_MIC_OUT, 0, 0, nullptr, 725, 0, 0, ""},
        {TVE_RING_END, 2, 0, nullptr, 720, 2, 2, ""},
        {TVE_REMOTE_ANSWER, 5, 0, nullptr, 709, 5, 5, ""},
        {TVE_SPEECH_RESULT, 0, 0, "hello", 731, 0, 0, "hello"},
    };
    for (const Case &testCase : cases) {
        posted.clear();
        // Cases with text go through the text overload and the fixture buffer; the others pass
        // detail as the numeric third argument.
        ASSERT_TRUE(testCase.text != nullptr
                        ? queue.Raise(testCase.code, testCase.value, testCase.text, buffer)
                        : queue.Raise(testCase.code, testCase.value, testCase.detail));
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].message, 0x0400u + testCase.message) << testCase.code;
        EXPECT_EQ(posted[0].wParam, testCase.wParam) << testCase.code;
        TelEvent event;
        ASSERT_EQ(queue.Pop(event), 1);
        EXPECT_EQ(event.param, testCase.param) << testCase.code;
        EXPECT_STREQ(event.text, testCase.queuedText) << testCase.code;
    }
}

TEST_F(EventQueueTest, DtmfPostsOneMessagePerCharacter)
{
    queue.RegisterWindow(&first, 0);
    const char digits[] = "12#";
    // "12#" gives four posts: one text message whose lParam is the buffer, then one message per
    // character with wParam 1 and the character as lParam.
    queue.Raise(TVE_DTMF, 1, digits, buffer);
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0].message, 0x0400u + 707);
    EXPECT_EQ(posted[0].lParam, reinterpret_cast<intptr_t>(buffer.Text()));
    EXPECT_STREQ(buffer.Text(), digits);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(posted[index + 1].message, 0x0400u + 722);
        EXPECT_EQ(posted[index + 1].wParam, 1u);
        EXPECT_EQ(posted[index + 1].lParam, digits[index]);
    }
    TelEvent event;
    ASSERT_EQ(queue.Pop(event), 1);
    EXPECT_STREQ(event.text, "1");
    EXPECT_EQ(event.param, 1);
}

TEST_F(EventQueueTest, MutingAndRingbackRules)
{
    queue.RegisterWindow(&first, 0);
    // While muted, RING is refused and not queued, but PHONE_OFFHOOK still goes through, so Count
    // is 1.
    queue.SetMuted(1);
    EXPECT_FALSE(queue.Raise(TVE_RING, 1, 0));
    EXPECT_TRUE(queue.Raise(TVE_PHONE_OFFHOOK));
    EXPECT_EQ(queue.Count(), 1);
    queue.SetMuted(0);
    // RINGBACK_PC needs a non-empty text; an unknown code such as 99 is refused.
    EXPECT_FALSE(queue.Raise(TVE_RINGBACK_PC, 0, "", buffer));
    EXPECT_TRUE(queue.Raise(TVE_RINGBACK_PC, 0, "123", buffer));
    EXPECT_FALSE(queue.Raise(99));
    EXPECT_EQ(queue.Dialled(), 0);
    // Dialled reads 0 until DIAL_END is raised, then 1.
    queue.Raise(TVE_DIAL_END);
    EXPECT_EQ(queue.Dialled(), 1);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
}

// A host handles a posted message later, on its own thread: the text behind lParam must
// outlive the poster's own string.
TEST_F(EventQueueTest, TextMessagesPointAtALibraryBufferThatOutlivesThePoster)
{
    queue.RegisterWindow(&first, 0);
    struct Case {
        int32_t code;
        uint32_t message;
    };
    const Case cases[] = {
        {TVE_CALLERID, 718},       {TVE_DTMF, 707},        {TVE_PHONE_DIGITS, 719},
        {TVE_RINGBACK_PHONE, 714}, {TVE_RINGBACK_PC, 728}, {TVE_DTMF_TEXT, 724},
        {TVE_SPEECH_RESULT, 731},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.code);
        posted.clear();
        // The 20-character text outgrows the size 4 this EventText is built with, so the posted
        // pointer must come from storage the buffer grew.
        EventText text(4);
        // Longer than a string keeps inside itself: the poster's copy is freed memory after.
        auto poster = std::make_unique<std::string>("13812345678901234567");
        ASSERT_TRUE(queue.Raise(testCase.code, 0, poster->c_str(), text));
        // Freeing the poster's string before the checks proves that lParam points at the
        // EventText's own copy.
        poster.reset();
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted[0].message, 0x0400u + testCase.message);
        EXPECT_EQ(posted[0].lParam, reinterpret_cast<intptr_t>(text.Text()));
        EXPECT_STREQ(reinterpret_cast<const char *>(posted[0].lParam), "13812345678901234567");
        TelEvent event;
        // Popping keeps the queue from filling across the seven cases.
        ASSERT_EQ(queue.Pop(event), 1);
    }
}

TEST_F(EventQueueTest, TextMessagesAreRaisedOnlyWithABuffer)
{
    queue.RegisterWindow(&first, 0);
    // A text event raised without a buffer, and RING raised with one, are both refused; neither
    // posts nor queues.
    EXPECT_FALSE(queue.Raise(TVE_CALLERID, 0, 0));
    EXPECT_FALSE(queue.Raise(TVE_RING, 1, "1", buffer));
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(queue.Count(), 0);
}

// Later messages of the same kind change what an older one reads, never where: the old
// address stays readable, also when a longer text needs new storage.
TEST(EventTextTest, EveryAddressHandedOutStaysReadable)
{
    EventText text(8);
    // Assign returns the address of the stored text.
    const char *first = text.Assign("12345");
    EXPECT_STREQ(first, "12345");
    // A shorter text is written in place at the same address.
    EXPECT_EQ(text.Assign("98"), first);
    EXPECT_STREQ(first, "98");
    const std::string longer(100, '7');
    // A 100-character text needs new storage, but the old block is kept, so `first` still reads
    // "98".
    const char *moved = text.Assign(longer);
    EXPECT_NE(moved, first);
    EXPECT_EQ(moved, text.Text());
    EXPECT_EQ(std::string(moved), longer);
    EXPECT_STREQ(first, "98");
    // The view holds an embedded NUL; stored at `moved`, it reads as the C string "4".
    EXPECT_EQ(text.Assign(std::string_view("4\0" "5", 3)), moved);
    EXPECT_STREQ(moved, "4");
}

// A window that raises another event from its post function must not
// deadlock: messages are posted after the queue's lock is released.
EventQueue *reentrantQueue = nullptr;
// On the FLASH message (offset 726) this raises PHONE_OFFHOOK on the same queue from inside the
// post; if the lock were still held, that nested Raise would block.
void Reenter(TvHostWindow *, uint32_t message, uintptr_t, intptr_t)
{
    if (message == 0x0400u + 726)
        reentrantQueue->Raise(TVE_PHONE_OFFHOOK);
}

TEST_F(EventQueueTest, PostingHappensOutsideTheLock)
{
    TvHostWindow window{&Reenter, nullptr};
    reentrantQueue = &queue;
    queue.RegisterWindow(&window, 0);
    queue.Raise(TVE_FLASH);
    // Two events are queued: FLASH and the OFFHOOK raised from its post.
    EXPECT_EQ(queue.Count(), 2);
}

// A host window that is being unregistered from another thread while a post
// to it runs: the unregistering must not return before that post ended.
struct UnregisterRace {
    EventQueue *queue = nullptr;
    // The window's user pointer is this race, which lets the static Post find its state.
    TvHostWindow window{&UnregisterRace::Post, this};
    int exclusive = 0;
    std::atomic<bool> unregisteredDuringPost{false};
    std::atomic<int> postsAfterUnregister{0};
    std::atomic<bool> unregistered{false};
    // Only the first post starts the unregistering; later posts just count.
    std::atomic<bool> first{true};
    std::future<void> unregistering;

    static void Post(TvHostWindow *window, uint32_t, uintptr_t, intptr_t)
    {
        auto *race = static_cast<UnregisterRace *>(window->user);
        // Counts posts that start after UnregisterWindow returned; the test expects none.
        if (race->unregistered)
            ++race->postsAfterUnregister;
        if (!race->first.exchange(false))
            return;
        // Kept in a member because a std::async future blocks in its destructor; a temporary would
        // wait for the unregistering inside this post.
        race->unregistering = std::async(std::launch::async, [race] {
            race->queue->UnregisterWindow(&race->window, race->exclusive);
            race->unregistered = true;
        });
        // Inside the post the unregistering has to wait for us.
        if (race->unregistering.wait_for(std::chrono::milliseconds(100))
            == std::future_status::ready)
            race->unregisteredDuringPost = true;
    }
};

TEST_F(EventQueueTest, UnregisteringWaitsForPostsInFlight)
{
    // Runs once with a normal registration and once with an exclusive one.
    for (int exclusive : {0, 1}) {
        SCOPED_TRACE(exclusive);
        UnregisterRace race;
        race.queue = &queue;
        race.exclusive = exclusive;
        queue.RegisterWindow(&race.window, exclusive);
        // The first post unregisters from a second thread, while a third
        // keeps raising: nothing may arrive once the unregistering returned.
        std::atomic<bool> stop{false};
        // A third thread keeps raising so that posts would still arrive if UnregisterWindow let
        // any through after returning.
        std::thread raising([&] {
            while (!stop)
                queue.Raise(TVE_FLASH);
        });
        queue.Raise(TVE_FLASH);
        while (!race.unregistered)
            std::this_thread::yield();
        stop = true;
        raising.join();
        race.unregistering.wait();
        // False means UnregisterWindow stayed blocked for the whole 100 ms the post waited, i.e.
        // until the post ended.
        EXPECT_FALSE(race.unregisteredDuringPost);
        EXPECT_TRUE(race.unregistered);
        EXPECT_EQ(race.postsAfterUnregister, 0);
    }
}

TEST_F(EventQueueTest, UnregisteringFromInsideTheOwnPostDoesNotWait)
{
    // Static so the captureless lambda, which converts to a function pointer, can reach the queue
    // and the window.
    static EventQueue *self = nullptr;
    static TvHostWindow window{nullptr, nullptr};
    self = &queue;
    window.post = [](TvHostWindow *target, uint32_t, uintptr_t, intptr_t) {
        // Unregistering its own window from inside the post returns 1 instead of waiting for that
        // same post, which would never end.
        EXPECT_EQ(self->UnregisterWindow(target, 0), 1);
    };
    queue.RegisterWindow(&window, 0);
    queue.Raise(TVE_FLASH);
    // The entry is already gone, so this returns 0.
    EXPECT_EQ(queue.UnregisterWindow(&window, 0), 0);
}

} // namespace
