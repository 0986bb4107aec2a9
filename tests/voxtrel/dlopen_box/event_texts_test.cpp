// Messages whose lParam is a text, as a host handles them: queued by its post function and
// read only later, on its own thread, when the library's poster has long returned.

#include "tests/voxtrel/dlopen_box/call_on_box.h"
#include "tests/voxtrel/line_signals.h"

#include <string>
#include <vector>

namespace {

using namespace call_on_box;
using namespace voxtrel::line_signals;
using voxtrel::device::EmulatedLine;

constexpr uint32_t kCallerIdMessage = 0x0400 + 718;
constexpr uint32_t kDtmfMessage = 0x0400 + 707;
constexpr uint32_t kDtmfTextMessage = 0x0400 + 724;
const std::string kNumber = "13812345678";

class TextsOnBox : public CallOnBox {
protected:
    void SetUp() override
    {
        CallOnBox::SetUp();
        ASSERT_EQ(RegisterWindow(m_window), 1);
    }
    // Runs the clock, handling the window's new messages after each step as a host's
    // message loop would: the texts behind them are read then.
    void HandleTo(int64_t milliseconds)
    {
        while (Elapsed() < milliseconds) {
            HostClock().Advance(10);
            Drain();
            const auto posted = m_window.All();
            for (; m_handled < posted.size(); ++m_handled) {
                const RecordingWindow::Posted &message = posted[m_handled];
                if (message.message == kCallerIdMessage || message.message == kDtmfMessage ||
                    message.message == kDtmfTextMessage)
                    m_read.push_back({message.message, message.lParam,
                                      reinterpret_cast<const char *>(message.lParam)});
            }
        }
    }
    struct Read {
        uint32_t message;
        intptr_t lParam;
        std::string text;
    };
    std::vector<std::string> TextsOf(uint32_t message) const
    {
        std::vector<std::string> texts;
        for (const Read &read : m_read) {
            if (read.message == message)
                texts.push_back(read.text);
        }
        return texts;
    }
    const Read *FirstOf(uint32_t message) const
    {
        for (const Read &read : m_read) {
            if (read.message == message)
                return &read;
        }
        return nullptr;
    }

    RecordingWindow m_window;
    size_t m_handled = 0;
    std::vector<Read> m_read;
};

TEST_P(TextsOnBox, CallerIdDtmfTextAndKeysReadWhenHandled)
{
    const std::vector<uint8_t> keys = ToAlaw(SpandspDtmf("A" + kNumber + "C", -10, 0, 80, 80));
    const int64_t lastDigitEnds = 1000 + static_cast<int64_t>(keys.size()) / 8;
    // A number keyed with no ring after it: it becomes DTMF text 7 s on.
    Script([&](EmulatedLine &line) { line.LineSound(At(1000), keys); });
    HandleTo(lastDigitEnds + 7500);
    EXPECT_EQ(TextsOf(kDtmfTextMessage), (std::vector<std::string>{"A" + kNumber + "C"}));

    // The same number before a ring is its caller ID.
    const int64_t second = Elapsed() + 500;
    Script([&](EmulatedLine &line) {
        line.LineSound(At(second), keys);
        line.Rings(At(second + static_cast<int64_t>(keys.size()) / 8 + 1000), 1);
    });
    HandleTo(second + static_cast<int64_t>(keys.size()) / 8 + 3000);
    EXPECT_EQ(TextsOf(kCallerIdMessage), (std::vector<std::string>{kNumber}));

    // Keys in a call: each read as it is handled, before the next one comes.
    ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
    const int64_t now = Elapsed();
    Script([&](EmulatedLine &line) {
        line.FarEnd(At(now + 500), ToAlaw(SpandspDtmf("159#", -10, 0, 80, 80)));
    });
    HandleTo(now + 2000);
    EXPECT_EQ(TextsOf(kDtmfMessage), (std::vector<std::string>{"1", "5", "9", "#"}));

    // The buffers stay as long as the library: closed, it still reads the last texts.
    const Read *callerId = FirstOf(kCallerIdMessage);
    ASSERT_NE(callerId, nullptr);
    EXPECT_EQ(Call("TV_Disable"), 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(callerId->lParam), kNumber.c_str());
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, TextsOnBox, ::testing::Values(Family::First, Family::Second),
                         [](const ::testing::TestParamInfo<Family> &info) {
                             return info.param == Family::First ? "FirstFamily" : "SecondFamily";
                         });

} // namespace
