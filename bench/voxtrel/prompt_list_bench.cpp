#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "voxtrel/audio/prompt_list.h"

namespace {

namespace fs = std::filesystem;

// A prompt list file of N lines: numbers and words of a few lengths, as a large list has.
fs::path ListFile(int64_t lines)
{
    const fs::path file = fs::temp_directory_path()
        / ("voxtrel-prompt-bench-" + std::to_string(getpid()) + "-" + std::to_string(lines));
    std::ofstream out(file, std::ios::binary);
    for (int64_t line = 0; line < lines; ++line) {
        if (line % 3 == 0)
            out << line << ",numbers/" << line << ".wav\r\n";
        else
            out << std::string(static_cast<size_t>(1 + line % 5), 'w') << line % 1000
                << ",words/" << line << ".wav\r\n";
    }
    return file;
}

// Loading a list: time per load grows with the lines, not with their square.
void BM_LoadPromptList(benchmark::State &state)
{
    const fs::path file = ListFile(state.range(0));
    voxtrel::audio::PromptList list("/");
    for (auto _ : state) {
        if (!list.Load(file.c_str()))
            state.SkipWithError("the list was refused");
        benchmark::DoNotOptimize(list.Size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    fs::remove(file);
}
BENCHMARK(BM_LoadPromptList)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
