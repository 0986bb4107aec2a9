// The prompt list on arbitrary input: a list file of any bytes loaded, then texts of any
// bytes converted. Every prompt file named in a result is followed by the separator.

#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/record_file_fuzz.h"
#include "voxtrel/audio/prompt_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    voxtrel::fuzz::FuzzInput input(data, size);
    const size_t listBytes = std::min<size_t>(input.Number(2), input.Left());
    const uint8_t *list = input.Take(listBytes);
    const std::string path = voxtrel::fuzz::WriteInputFile("prompts.txt", list, listBytes);
    voxtrel::audio::PromptList prompts(voxtrel::fuzz::FuzzFolder().string() + "/");
    if (!prompts.Load(path.c_str()))
        __builtin_trap();
    while (input.Left() > 0) {
        const size_t length = std::min<size_t>(input.Number(1), input.Left());
        const uint8_t *text = input.Take(length);
        const std::string copy(reinterpret_cast<const char *>(text), length);
        const std::optional<std::string> files = prompts.Convert(copy.c_str(), ',');
        if (files.has_value() && !files->empty() && files->back() != ',')
            __builtin_trap();
    }
    return 0;
}
