// The drivers32 file's reader on arbitrary text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "voxtrel/audio/drivers32_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Both readers get the same text, which may hold zero bytes since its size is the input's.
    const std::string text(reinterpret_cast<const char *>(data), size);
    voxtrel::audio::Drivers32NamesWaveDriver(text);
    voxtrel::audio::MatchesWaveDriver(text);
    return 0;
}
