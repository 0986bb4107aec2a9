/*
 * Times the FFT on a sine at 256 and 2048 points, and the dominant-frequency search on a
 * 2048-sample 697 Hz tone at 8000 Hz; DoNotOptimize keeps each result live.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "voxtrel/dsp/spectrum.h"

namespace {

void BM_Fft(benchmark::State &state)
{
    int32_t points = static_cast<int32_t>(state.range(0));
    std::vector<float> input(points);
    for (int32_t index = 0; index < points; ++index)
        input[index] = 0.5f * std::sin(0.3f * static_cast<float>(index));
    std::vector<float> real(points);
    std::vector<float> imaginary(points);
    for (auto _ : state) {
        // The buffers are reset every iteration, so each Fft call starts from the same input
        // whatever the previous call left in them.
        real = input;
        std::fill(imaginary.begin(), imaginary.end(), 0.0f);
        benchmark::DoNotOptimize(voxtrel::Fft(real.data(), imaginary.data(), points, true));
    }
}
BENCHMARK(BM_Fft)->Arg(256)->Arg(2048);

void BM_DominantFrequency(benchmark::State &state)
{
    std::vector<float> tone(2048);
    for (size_t index = 0; index < tone.size(); ++index)
        tone[index] = 0.5f * std::sin(2.0f * 3.14159265f * 697.0f * index / 8000.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(voxtrel::DominantFrequency(tone.data(), 2048, 8000));
}
BENCHMARK(BM_DominantFrequency);

} // namespace
