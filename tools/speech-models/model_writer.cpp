/*
 * Builds a new model file as zero-filled words with the file mark at word 0 and the recogniser's
 * fixed front-end tables at TableWord offsets. Those tables are a mel filterbank stored as
 * variable-length records, a Hamming window, a DCT matrix, lifter gains, FFT cosine twiddles and
 * the bit-reversal swap pairs. Most values are Q15 fixed point. ModelBytes then serialises the
 * words little-endian.
 */
#include "tools/speech-models/model_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace speechmodels {

namespace {

using namespace voxtrel::speech;

constexpr double kSampleRate = 8000.0;
constexpr double kLowestHz = 125.0;
constexpr double kHighestHz = 3600.0;
constexpr double kLifterLength = 22.0;

int16_t Q15(double value)
{
    // Q15: scaled by 32768, rounded and saturated, so 1.0 would become 32767. Callers cap at
    // 0.99997 (32767.0 after scaling) to make that explicit.
    return static_cast<int16_t>(std::clamp(std::lround(value * 32768.0), -32768L, 32767L));
}

double Mel(double hz) { return 2595.0 * std::log10(1.0 + hz / 700.0); }
double Hz(double mel) { return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0); }

void WriteMelFilters(ModelWords &words)
{
    const double binHz = kSampleRate / kFrameLength;
    double edges[kMelFilterCount + 2];
    // kMelFilterCount + 2 edges equally spaced in mel from 125 to 3600 Hz, as fractional FFT bin
    // indices. Filter i rises from edge i, peaks at edge i + 1 and falls to edge i + 2.
    for (int i = 0; i < kMelFilterCount + 2; ++i) {
        const double mel = Mel(kLowestHz)
            + (Mel(kHighestHz) - Mel(kLowestHz)) * i / (kMelFilterCount + 1);
        edges[i] = Hz(mel) / binHz;
    }
    // Table word 2*i holds the offset of filter i's record: first bin, bin count, then one weight
    // per bin. Records follow one another from kTablesMark.
    int offset = kTablesMark;
    for (int i = 0; i < kMelFilterCount; ++i) {
        // Bins strictly inside the filter's outer edges, at least one. With edges 3.2 and 7.0,
        // first is 4 and last is 6.
        const int first = static_cast<int>(std::floor(edges[i])) + 1;
        const int last = std::max(first, static_cast<int>(std::ceil(edges[i + 2])) - 1);
        words[TableWord(2 * i)] = static_cast<int16_t>(offset);
        words[TableWord(offset)] = static_cast<int16_t>(first);
        words[TableWord(offset + 1)] = static_cast<int16_t>(last - first + 1);
        for (int bin = first; bin <= last; ++bin) {
            const double rising = (bin - edges[i]) / (edges[i + 1] - edges[i]);
            const double falling = (edges[i + 2] - bin) / (edges[i + 2] - edges[i + 1]);
            // The 0.05 floor keeps every stored bin's weight above zero, including a single bin
            // forced in by the max above.
            const double weight = std::clamp(std::min(rising, falling), 0.05, 1.0);
            words[TableWord(offset + 2 + bin - first)] = Q15(std::min(weight, 0.99997));
        }
        offset += 2 + last - first + 1;
    }
}

int BitReversed(int value)
{
    int reversed = 0;
    // Reverses the low eight bits only.
    for (int bit = 0; bit < 8; ++bit)
        reversed |= ((value >> bit) & 1) << (7 - bit);
    return reversed;
}

void WriteTables(ModelWords &words)
{
    const double pi = std::numbers::pi;
    WriteMelFilters(words);
    for (int n = 0; n < kFrameLength; ++n)
        words[TableWord(kWindowStart + n)] = Q15(0.54 - 0.46 * std::cos(2 * pi * n / (kFrameLength - 1)));
    for (int j = 0; j < kCepstrumCount; ++j) {
        for (int i = 0; i < kMelFilterCount; ++i) {
            const double value = std::sqrt(2.0 / kMelFilterCount)
                * std::cos(pi * (j + 1) * (i + 0.5) / kMelFilterCount);
            words[TableWord(kCosineStart + j * kMelFilterCount + i)] = Q15(value);
        }
        // Sinusoidal lifter 1 + L/2 * sin(pi*n/L) in Q11; its peak of 12 becomes 24576, within
        // int16.
        const double lifter = 1.0 + kLifterLength / 2 * std::sin(pi * (j + 1) / kLifterLength);
        words[TableWord(kLifterStart + j)] = static_cast<int16_t>(std::lround(lifter * 2048));
    }
    for (int k = 0; k < kTwiddleCount; ++k)
        words[TableWord(kTwiddleStart + k)] = Q15(std::min(std::cos(2 * pi * k / kFrameLength), 0.99997));
    int pair = 0;
    for (int i = 0; i < kFrameLength; ++i) {
        const int reversed = BitReversed(i);
        // Taking only i < reversed lists each swap once and skips indices that map to themselves.
        if (i < reversed) {
            words[TableWord(kSwapFirstStart + pair)] = static_cast<int16_t>(i);
            words[TableWord(kSwapSecondStart + pair)] = static_cast<int16_t>(reversed);
            ++pair;
        }
    }
}

} // namespace

ModelWords NewModelFile()
{
    ModelWords words(kFileWords, 0);
    words[0] = kModelFileMark;
    words[TableWord(0)] = kTablesMark;
    WriteTables(words);
    return words;
}

std::vector<uint8_t> ModelBytes(const ModelWords &words)
{
    std::vector<uint8_t> bytes(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i) {
        // The uint16 cast keeps the two's-complement bits; the low byte comes first.
        const auto value = static_cast<uint16_t>(words[i]);
        bytes[2 * i] = static_cast<uint8_t>(value & 0xff);
        bytes[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    return bytes;
}

} // namespace speechmodels
