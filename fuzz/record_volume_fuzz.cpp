// TV_SetFileVolume's work on a file of arbitrary bytes; the first two bytes are the percent.

#include "fuzz/fuzz_input.h"
#include "fuzz/record_file_fuzz.h"
#include "voxtrel/audio/record_file_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    voxtrel::fuzz::FuzzInput input(data, size);
    const auto percent = static_cast<int32_t>(static_cast<int16_t>(input.Number(2)));
    const size_t left = input.Left();
    const uint8_t *file = input.Take(left);
    const std::string path = voxtrel::fuzz::WriteInputFile("volume.wav", file, left);
    voxtrel::audio::SetFileVolume(path.c_str(), percent);
    return 0;
}
