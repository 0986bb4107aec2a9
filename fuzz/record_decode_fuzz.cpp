// TV_DecodeG729File's work on a source file of arbitrary bytes.

#include "fuzz/record_file_fuzz.h"
#include "voxtrel/audio/record_file_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string source = voxtrel::fuzz::WriteInputFile("source.729", data, size);
    const std::string destination = (voxtrel::fuzz::FuzzFolder() / "decoded.wav").string();
    voxtrel::audio::DecodeG729File(source.c_str(), destination.c_str());
    return 0;
}
