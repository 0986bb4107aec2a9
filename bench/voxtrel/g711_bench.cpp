/*
 * Measures how fast the G.711 A-law buffer converters encode and decode a fixed block of 8000
 * items, reported as items per second.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "voxtrel/codecs/g711.h"

namespace {

constexpr int32_t kBlock = 8000;

void BM_AlawEncode(benchmark::State &state)
{
    std::vector<int16_t> samples(kBlock);
    // A ramp over most of the 16-bit range: index 0 gives -32000 and index 7999 gives 31992.
    for (int32_t index = 0; index < kBlock; ++index)
        samples[index] = static_cast<int16_t>(index * 8 - 32000);
    std::vector<uint8_t> bytes(kBlock);
    for (auto _ : state) {
        voxtrel::LinearBufferToAlaw(samples.data(), kBlock, bytes.data());
        benchmark::DoNotOptimize(bytes.data());
        // The converted buffer is marked as used and memory as clobbered, so the conversion cannot
        // be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_AlawEncode);

void BM_AlawDecode(benchmark::State &state)
{
    std::vector<uint8_t> bytes(kBlock);
    // The cast wraps, so every byte value from 0 to 255 appears about 31 times.
    for (int32_t index = 0; index < kBlock; ++index)
        bytes[index] = static_cast<uint8_t>(index);
    std::vector<int16_t> samples(kBlock);
    for (auto _ : state) {
        voxtrel::AlawBufferToLinear(bytes.data(), kBlock, samples.data());
        benchmark::DoNotOptimize(samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_AlawDecode);

} // namespace
