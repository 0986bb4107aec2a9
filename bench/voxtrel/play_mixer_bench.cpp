/*
 * Measures one PlayMixer::FillBlock call of 64 bytes with 1, 8 or 64 streams, each started half
 * full and refilled through the TopUp callback, reporting blocks per second.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/codecs/g711.h"

namespace {

constexpr int32_t kBlock = 64;
constexpr int32_t kCapacity = 1024;

// Keeps its stream topped up by what the mixer took, as a producer would.
int TopUp(PlayStateRequest *request)
{
    // Writes at most kBlock bytes, all the A-law code of request->user, and returns how many it
    // wrote.
    int32_t count = std::min(request->size, kBlock);
    std::memset(request->buffer, voxtrel::LinearToAlaw(static_cast<int16_t>(request->user)),
                static_cast<size_t>(count));
    return count;
}

// Blocks per second of the play thread's entry with N busy streams.
void BM_FillBlock(benchmark::State &state)
{
    voxtrel::audio::PlayMixer mixer;
    auto streams = static_cast<int32_t>(state.range(0));
    // Every stream starts with half of its 1024-byte capacity, 512 bytes.
    std::vector<uint8_t> start(kCapacity / 2);
    for (int32_t stream = 0; stream < streams; ++stream) {
        // Levels step by 50 from 200, so stream 7 plays at 550.
        int32_t level = 200 + 50 * stream;
        int32_t id = mixer.AddStream(kCapacity, level, &TopUp);
        std::fill(start.begin(), start.end(), voxtrel::LinearToAlaw(static_cast<int16_t>(level)));
        mixer.WriteStream(start.data(), static_cast<int32_t>(start.size()), id);
    }
    uint8_t block[kBlock];
    for (auto _ : state) {
        int32_t length = kBlock;
        mixer.FillBlock(block, length);
        benchmark::DoNotOptimize(block);
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["blocks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillBlock)->Arg(1)->Arg(8)->Arg(64);

} // namespace
