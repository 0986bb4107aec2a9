// The echo cancellers on arbitrary input: the framed boxes' echo path fed played and recorded
// frames with any sequence numbers, lengths and samples, and the software canceller any feed
// and cancel lengths, mixed with their switches.

#include <algorithm>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "voxtrel/dsp/echo_canceller.h"
#include "voxtrel/dsp/framed_echo_path.h"

namespace {

// Reads count two-byte samples from the input. A negative count gives an empty vector, and reads
// past the end give zeros.
std::vector<int16_t> TakeSamples(voxtrel::fuzz::FuzzInput &input, int count)
{
    std::vector<int16_t> samples(static_cast<size_t>(std::max(count, 0)));
    for (int16_t &sample : samples)
        sample = static_cast<int16_t>(input.Number(2));
    return samples;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    voxtrel::fuzz::FuzzInput input(data, size);
    // Static, so every run shares one filter while building a fresh canceller and path around it.
    static voxtrel::EchoFilter filter;
    voxtrel::EchoCanceller canceller(filter);
    voxtrel::FramedEchoPath path;
    while (input.Left() > 0) {
        const uint32_t operation = input.Number(1);
        switch (operation % 6) {
        case 0: {
            const uint8_t sequence = static_cast<uint8_t>(input.Number(1));
            // A frame of kFrameSamples bytes prefilled with 0xD5, then overwritten by as many
            // input bytes as remain.
            std::vector<uint8_t> frame(voxtrel::FramedEchoPath::kFrameSamples, 0xD5);
            const size_t count = std::min(frame.size(), input.Left());
            std::copy_n(input.Take(count), count, frame.begin());
            path.StorePlayed(frame.data(), sequence);
            break;
        }
        case 1: {
            const auto sequence = static_cast<uint8_t>(input.Number(1));
            // The length is a signed byte, -128 to 127. A zero or negative length yields no
            // samples, so Cancel gets a null pointer with that length.
            const auto length = static_cast<int32_t>(static_cast<int8_t>(input.Number(1)));
            std::vector<int16_t> samples = TakeSamples(input, length);
            // FillGap runs with the same sequence number before each Cancel.
            path.FillGap(sequence);
            path.Cancel(samples.empty() ? nullptr : samples.data(), length, sequence);
            break;
        }
        case 2: {
            const uint32_t switches = input.Number(1);
            // Bits 0 to 2 set the three switches; bit 3 also clears the history.
            path.SetEchoSwitch((switches & 1) != 0);
            path.SetRemoteDtmf((switches & 2) != 0);
            path.SetLineSeized((switches & 4) != 0);
            if ((switches & 8) != 0)
                path.ResetHistory();
            break;
        }
        case 3: {
            // A length of any sign; the buffer holds as many bytes as it says.
            const auto length = static_cast<int32_t>(static_cast<int16_t>(input.Number(2))) % 2048;
            std::vector<uint8_t> alaw(static_cast<size_t>(std::max(length, 0)), 0xD5);
            const size_t count = std::min(alaw.size(), input.Left());
            std::copy_n(input.Take(count), count, alaw.begin());
            canceller.FeedEchoReference(alaw.empty() ? nullptr : alaw.data(), length);
            break;
        }
        case 4: {
            // Counts run from -511 to 511. A zero or negative count passes a null pointer.
            const auto count = static_cast<int32_t>(static_cast<int16_t>(input.Number(2))) % 512;
            std::vector<int16_t> samples = TakeSamples(input, count);
            canceller.CancelEcho(samples.empty() ? nullptr : samples.data(), count);
            break;
        }
        default: {
            const uint32_t switches = input.Number(1);
            // Bit 1 is passed unshifted, so the remote DTMF mode gets 0 or 2.
            canceller.SetEchoCancel(static_cast<int32_t>(switches & 1));
            canceller.SetRemoteDtmfMode(static_cast<int32_t>(switches & 2));
            if ((switches & 4) != 0)
                canceller.Reset();
            break;
        }
        }
    }
    return 0;
}
