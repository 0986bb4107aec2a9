// The format converter's common conversions, as multiples of real time ("realtime" counter:
// seconds of audio converted per second).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "voxtrel/codecs/acm_converter.h"

namespace {

using namespace voxtrel;

// One second of a voiced signal as 16-bit PCM bytes.
std::vector<uint8_t> OneSecond(uint32_t rate, int channels)
{
    // Samples are interleaved, so there are rate * channels values.
    std::vector<int16_t> samples(static_cast<size_t>(rate) * channels);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Integer division makes every channel of a frame share the same t. In stereo, samples 2
        // and 3 are both frame 1.
        const double t = double(i / channels) / rate;
        // Two tones, 220 Hz at 8000 and 1330 Hz at 3000. Their sum never exceeds 11000, which fits
        // in int16.
        samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 220 * t)
                                          + 3000 * std::sin(2 * M_PI * 1330 * t));
    }
    std::vector<uint8_t> bytes(samples.size() * 2);
    // The bytes are the samples in host byte order.
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

void ConvertSeconds(benchmark::State &state, const WaveFormat &from, const WaveFormat &to)
{
    const std::vector<uint8_t> input = OneSecond(from.samplesPerSecond, from.channels);
    AcmConverter converter;
    converter.Open(from, to);
    // In 20 ms calls, as a play stream feeds it.
    const size_t piece = input.size() / 50;
    for (auto _ : state) {
        for (size_t at = 0; at < input.size(); at += piece)
            benchmark::DoNotOptimize(
                converter.Convert(input.data() + at, static_cast<int32_t>(piece)));
    }
    // Each iteration converts one second of audio, so iterations per second equal the multiple of
    // real time.
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Mono 8 kHz, one byte per sample and per block.
WaveFormat Alaw()
{
    WaveFormat format = PcmFormat(8000, 1);
    format.formatTag = WaveTagAlaw;
    format.bitsPerSample = 8;
    format.blockAlign = 1;
    return format;
}

// Mono 8 kHz, four bits per sample, in blocks of 256 bytes.
WaveFormat Ima()
{
    WaveFormat format = PcmFormat(8000, 1);
    format.formatTag = WaveTagImaAdpcm;
    format.bitsPerSample = 4;
    format.blockAlign = 256;
    return format;
}

void BM_Stereo44kToAlaw(benchmark::State &state)
{
    ConvertSeconds(state, PcmFormat(44100, 2), Alaw());
}
BENCHMARK(BM_Stereo44kToAlaw)->Unit(benchmark::kMillisecond);

void BM_Stereo16kToAlaw(benchmark::State &state)
{
    ConvertSeconds(state, PcmFormat(16000, 2), Alaw());
}
BENCHMARK(BM_Stereo16kToAlaw)->Unit(benchmark::kMillisecond);

void BM_ImaEncode(benchmark::State &state)
{
    ConvertSeconds(state, PcmFormat(8000, 1), Ima());
}
BENCHMARK(BM_ImaEncode)->Unit(benchmark::kMillisecond);

void BM_ImaDecode(benchmark::State &state)
{
    const std::vector<uint8_t> pcm = OneSecond(8000, 1);
    AcmConverter encoder;
    encoder.Open(PcmFormat(8000, 1), Ima());
    // Encodes once, outside the timing. The first `made` bytes of Output are the blocks that are
    // decoded.
    const int32_t made = encoder.Convert(pcm.data(), static_cast<int32_t>(pcm.size()));
    const std::vector<uint8_t> blocks(encoder.Output().begin(), encoder.Output().begin() + made);
    AcmConverter decoder;
    decoder.Open(Ima(), PcmFormat(8000, 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            decoder.Convert(blocks.data(), static_cast<int32_t>(blocks.size())));
    // 15 blocks of 505 samples each time.
    state.counters["realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * (blocks.size() / 256 * 505) / 8000.0,
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImaDecode)->Unit(benchmark::kMillisecond);

} // namespace
