// Play lists on arbitrary input: comma-separated file lists of any bytes started as either
// kind, with the bytes 1 and 2 standing for two short wave files that exist, the mixer
// drained between the starts so that files end and the next ones open, and pauses and
// stops mixed in. The lists play into a mixer without a box.

#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/record_file_fuzz.h"
#include "voxtrel/api/event_queue.h"
#include "voxtrel/audio/play_list.h"
#include "voxtrel/audio/play_mixer.h"

namespace {

// A mono 8 kHz A-law wave file of `samples` bytes.
std::string WaveFile(const char *name, uint32_t samples)
{
    std::string file = "RIFF    WAVEfmt ";
    const uint8_t format[] = {16, 0, 0, 0, 6, 0, 1, 0, 0x40, 0x1F, 0, 0,
                              0x40, 0x1F, 0, 0, 1, 0, 8, 0};
    file.append(reinterpret_cast<const char *>(format), sizeof(format));
    file += "data";
    for (int shift = 0; shift < 32; shift += 8)
        file.push_back(static_cast<char>((samples >> shift) & 0xFF));
    file.append(samples, '\x2A');
    return voxtrel::fuzz::WriteInputFile(name, reinterpret_cast<const uint8_t *>(file.data()),
                                         file.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string first = WaveFile("first.wav", 400);
    static const std::string second = WaveFile("second.wav", 900);
    voxtrel::fuzz::FuzzInput input(data, size);
    voxtrel::audio::PlayMixer mixer;
    voxtrel::EventQueue events;
    voxtrel::audio::PlayList list(mixer, events);
    while (input.Left() > 0) {
        const auto kind = static_cast<voxtrel::audio::PlayList::Kind>(input.Number(1) % 3);
        const size_t length = std::min<size_t>(input.Number(1), input.Left());
        const uint8_t *text = input.Take(length);
        std::string files;
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == 1)
                files += first;
            else if (text[i] == 2)
                files += second;
            else
                files.push_back(static_cast<char>(text[i]));
        }
        list.Start(files, kind);
        const uint32_t blocks = input.Number(1);
        for (uint32_t i = 0; i < blocks && mixer.StreamCount() > 0; ++i) {
            uint8_t block[160];
            int32_t filled = 160;
            mixer.FillBlock(block, filled);
        }
        const uint32_t action = input.Number(1);
        if (action & 1)
            list.SetPaused(kind, (action & 2) != 0);
        if (action & 4)
            list.Stop(kind);
        TelEvent event{};
        while (events.Pop(event) == 1) {
        }
    }
    return 0;
}
