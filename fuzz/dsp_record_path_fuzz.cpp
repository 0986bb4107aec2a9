// The record handler and the DSP channel on arbitrary blocks of either family, mixed with the
// switches the call state machine throws, the dial-string player starting and stopping, and
// the worker's steps. Every result must be one of 1 to 11.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "voxtrel/api/record_path.h"

namespace {

using voxtrel::DspChannel;
using voxtrel::fuzz::FuzzInput;

// A dial-string player whose playing state the input toggles directly, so the record path sees it
// start and stop without any tones.
class DialSwitch : public voxtrel::DialTones {
public:
    bool Playing() override { return playing; }
    bool playing = false;
};

// What the result callback needs: the channel to re-arm, and the value the callback returns, which
// the input also flips.
struct Dispatcher {
    DspChannel *channel = nullptr;
    int answer = 0;
};

// Aborts when a result code falls outside 1 to 11, a length is negative, or a nonempty result has
// no text, so the fuzzer reports it as a crash.
int Dispatch(int32_t code, const char *text, int32_t length, void *user)
{
    if (code < 1 || code > 11 || length < 0 || (length > 0 && text == nullptr))
        std::abort();
    auto *dispatcher = static_cast<Dispatcher *>(user);
    // As the line state machine does with an FSK caller ID.
    if (code == DspChannel::kFskCallerId) {
        dispatcher->channel->DisarmFsk();
        dispatcher->channel->ResetParts(DspChannel::kFskPart);
        dispatcher->channel->ArmFsk();
    }
    return dispatcher->answer;
}

void Switch(DspChannel &channel, uint32_t operation)
{
    // The low four bits pick the switch. Cases 10, 13 and 14 take their argument from the bits
    // above, and 15 runs the pending work.
    switch (operation % 16) {
    case 0: channel.ArmFsk(); break;
    case 1: channel.DisarmFsk(); break;
    case 2: channel.ToneDetectionOn(); break;
    case 3: channel.ToneDetectionOff(); break;
    case 4: channel.SetDtmfCidWindow(1); break;
    case 5: channel.SetDtmfCidWindow(0); break;
    case 6: channel.ClearCallerId(); break;
    case 7: channel.CallerIdDigits(); break;
    case 8: channel.LastCallerId(); break;
    case 9: channel.Reset(); break;
    case 10: channel.ResetParts(static_cast<int32_t>(operation >> 4)); break;
    case 11: channel.ArmBusy(); channel.ArmRingback(); break;
    case 12: channel.DisarmBusy(); channel.DisarmRingback(); break;
    case 13: channel.Tones().SetProbeCheck((operation & 0x10) != 0); break;
    // Modulo 9 keeps the first timing argument within 0 to 8. For example, operation 0x2E selects
    // case 14 and passes 2.
    case 14: channel.Dtmf().SetDtmfTiming(static_cast<int>(operation >> 4) % 9, 0, 0); break;
    default: channel.ProcessPending(); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DspChannel channel;
    DialSwitch dial;
    voxtrel::EventQueue events;
    voxtrel::audio::RecordFileWriter files;
    voxtrel::audio::RecordDataSink sink;
    voxtrel::RecordPathSeams seams;
    std::atomic<int32_t> exchange{1};
    voxtrel::RecordPath path{voxtrel::RecordPathParts{channel, dial, events, files, sink, seams,
                                                      exchange, nullptr}};
    Dispatcher dispatcher{&channel, 0};
    channel.SetResultCallback(&Dispatch, &dispatcher);
    channel.Dtmf().SetDtmfThresholds(0.75f, 6);

    FuzzInput input(data, size);
    while (input.Left() > 0) {
        const uint32_t kind = input.Number(1);
        switch (kind % 5) {
        case 0: { // a first-family block
            // A length byte of 0 to 255. When fewer input bytes remain, the block is padded with
            // 0xD5 up to that length.
            const auto length = static_cast<int32_t>(input.Number(1));
            const size_t available = std::min(static_cast<size_t>(length), input.Left());
            const uint8_t *bytes = input.Take(static_cast<size_t>(length));
            std::vector<uint8_t> alaw(bytes, bytes + available);
            alaw.resize(static_cast<size_t>(length), 0xD5);
            // A first-family block carries only the byte samples; both linear pointers are null.
            path.HandleBlock({alaw.data(), nullptr, nullptr, length});
            break;
        }
        case 1: { // a second-family block with its two linear forms
            const auto length = static_cast<int32_t>(input.Number(1));
            std::vector<uint8_t> alaw(static_cast<size_t>(length));
            std::vector<int16_t> received(static_cast<size_t>(length));
            std::vector<int16_t> afterEcho(static_cast<size_t>(length));
            // Each sample takes five input bytes: one for the byte sample and two for each linear
            // form. Reads past the end give zeros.
            for (int32_t i = 0; i < length; ++i) {
                alaw[static_cast<size_t>(i)] = static_cast<uint8_t>(input.Number(1));
                received[static_cast<size_t>(i)] = static_cast<int16_t>(input.Number(2));
                afterEcho[static_cast<size_t>(i)] = static_cast<int16_t>(input.Number(2));
            }
            path.HandleBlock({alaw.data(), received.data(), afterEcho.data(), length});
            break;
        }
        case 2:
            Switch(channel, input.Number(1));
            break;
        case 3:
            // Toggles the dial player and sets the callback's answer to the low bit of the next
            // byte.
            dial.playing = !dial.playing;
            dispatcher.answer = static_cast<int>(input.Number(1) & 1);
            break;
        default: { // raw adds into the channel, any count
            // The next two bytes are read as a signed 16-bit count, so it may be negative. Every
            // byte of the buffer has the same value.
            const auto count = static_cast<int32_t>(static_cast<int16_t>(input.Number(2)));
            std::vector<uint8_t> bytes(2048, static_cast<uint8_t>(input.Number(1)));
            channel.AddAlaw(bytes.data(), count);
            channel.AddLinear(reinterpret_cast<const int16_t *>(bytes.data()), count);
            channel.ProcessPending();
            break;
        }
        }
    }
    // A final pass processes whatever the last operations left queued.
    channel.ProcessPending();
    return 0;
}
