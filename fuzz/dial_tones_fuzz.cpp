// The tone builder on arbitrary input: dial texts of any bytes and length, tone lengths and
// levels into Start, the mixer drained between the dials and Stop mixed in. The mixer and
// the control bytes run without a box.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "voxtrel/api/event_queue.h"
#include "voxtrel/api/line_control.h"
#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/audio/tone_builder.h"
#include "voxtrel/device/dsp_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    voxtrel::fuzz::FuzzInput input(data, size);
    voxtrel::audio::PlayMixer mixer;
    voxtrel::EventQueue events;
    voxtrel::LineControl control;
    static voxtrel::DspChannel dsp;
    voxtrel::audio::ToneBuilder builder;
    const voxtrel::audio::DialTargets targets{&control, &events, &mixer, &dsp};
    while (input.Left() > 0) {
        builder.SetToneLength(static_cast<int32_t>(input.Number(4)));
        builder.SetLevel(static_cast<int32_t>(input.Number(4)));
        const int32_t playPath = static_cast<int32_t>(input.Number(1)) % 4 - 1;
        const size_t length = std::min<size_t>(input.Number(1), input.Left());
        const uint8_t *text = input.Take(length);
        std::string dial(reinterpret_cast<const char *>(text), length);
        const bool started = builder.Start(dial.c_str(), targets, playPath, input.Number(1) & 1);
        // The text ends at its first zero byte: 1..65 characters start.
        const size_t characters = strnlen(dial.c_str(), 66);
        if (started != (characters >= 1 && characters <= 65))
            __builtin_trap();
        const uint32_t blocks = input.Number(1);
        for (uint32_t i = 0; i < blocks && mixer.StreamCount() > 0; ++i) {
            uint8_t block[160];
            int32_t filled = 160;
            mixer.FillBlock(block, filled);
        }
        if (input.Number(1) & 1)
            builder.Stop();
    }
    return 0;
}
