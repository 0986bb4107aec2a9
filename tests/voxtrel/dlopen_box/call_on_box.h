#pragma once

// The library open on an emulated box of either family, with the events it raises kept by
// time, for the tests of whole calls.

#include "tests/voxtrel/dlopen_box/box_fixture.h"
#include "tests/voxtrel/line_signals.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace call_on_box {

using voxtrel::device::EmulatedLine;

// Event codes of the public queue.
enum : int {
    kDtmf = 10,
    kRemoteAnswer = 11,
    kRemoteHangUp = 12,
    kBusy = 14,
    kRingback = 28,
    kPhoneDigits = 29,
    kCallerId = 30,
    kRingbackPhone = 33,
    kDtmfText = 40,
};

enum class Family { First, Second };

struct Heard {
    int64_t time;
    int type;
    int param;
    std::string text;
};

// The library open on a box of one family, the line quiet; every event popped from the
// queue is kept with its time from the start of the test.
class CallOnBox : public DlopenBox, public ::testing::WithParamInterface<Family> {
protected:
    void SetUp() override
    {
        DlopenBox::SetUp();
        if (GetParam() == Family::First) {
            HostBox().Plug();
        } else {
            // Device type 22: model byte 116, model code 18 in the serial.
            HostBox().Framed().AddBox({116, 1, (uint32_t{18} << 20) | 1});
        }
        ASSERT_EQ(Open(), 1);
        HostClock().Advance(6000 - Now() % 1000);
        Drain();
        m_heard.clear();
        m_start = Now();
    }
    void TearDown() override
    {
        Call("TV_Disable");
        DlopenBox::TearDown();
    }
    void Script(const std::function<void(EmulatedLine &)> &change) { HostBox().Script(change); }
    int64_t At(int64_t milliseconds) const { return m_start + milliseconds; }
    int64_t Elapsed() { return Now() - m_start; }
    // Runs the clock to `milliseconds` after the start, taking the events as they come.
    void RunTo(int64_t milliseconds)
    {
        while (Elapsed() < milliseconds) {
            HostClock().Advance(10);
            Drain();
        }
    }
    void Drain()
    {
        TelEvent event{};
        while (Get<int(void *)>("TV_GetEvent")(&event) == 1) {
            m_heard.push_back({Elapsed(), event.type, event.param,
                               std::string(event.text, strnlen(event.text, sizeof(event.text)))});
        }
    }
    std::vector<Heard> Of(int type) const
    {
        std::vector<Heard> found;
        for (const Heard &heard : m_heard) {
            if (heard.type == type)
                found.push_back(heard);
        }
        return found;
    }
    std::vector<std::string> Texts(int type) const
    {
        std::vector<std::string> texts;
        for (const Heard &heard : Of(type))
            texts.push_back(heard.text);
        return texts;
    }
    std::string ReceiveCallingId(int length)
    {
        std::vector<char> buffer(static_cast<size_t>(length) + 4, 'x');
        EXPECT_EQ(Get<int(char *, int)>("TV_ReceiveCallingID")(buffer.data(), length), 0);
        EXPECT_EQ(buffer[static_cast<size_t>(length)], 'x') << "written beyond the length";
        const auto end = std::find(buffer.begin(), buffer.begin() + length, '\0');
        EXPECT_NE(end, buffer.begin() + length) << "not terminated within the length";
        return std::string(buffer.begin(), end);
    }

    int64_t m_start = 0;
    std::vector<Heard> m_heard;
};

// A greeting spoken by the far end, as A-law.
inline std::vector<uint8_t> FarEndSpeech()
{
    return voxtrel::line_signals::ToAlaw(voxtrel::line_signals::Speech("en",
                         "Hello, this is the shop on the corner. Your order is ready, and you can "
                         "collect it tomorrow morning from eight o'clock. Thank you for calling."));
}

} // namespace call_on_box
