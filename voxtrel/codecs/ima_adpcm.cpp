/*
 * Encodes and decodes IMA ADPCM wave blocks. ApplyCode is the single step that both directions
 * share: it turns a 4-bit code into a predictor change and moves the step index, so the encoder
 * tracks exactly what the decoder will rebuild. The encoder picks each code by trying all sixteen
 * on a copy of the state and then applies the winner. CodeOffset maps a sample's position to its
 * byte, so two channels interleave in 4-byte runs. The block size fixes the samples per block: the
 * header sample plus two per code byte.
 */
#include "voxtrel/codecs/ima_adpcm.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace voxtrel {

namespace {

constexpr int16_t kStepSizes[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int8_t kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Highest index into kStepSizes, which has 89 entries.
constexpr int32_t kMaxStepIndex = 88;
constexpr int32_t kHeaderBytes = 4;

// Applies one code to the state; the new sample.
int16_t ApplyCode(ImaChannelState &state, int code)
{
    const int step = kStepSizes[state.stepIndex];
    // Worked example: at step index 0 the step is 7. Code 5 gives 7>>3 = 0, plus 7 for bit 4, plus
    // 7>>2 = 1 for bit 1, so the difference is 8. Bit 8 is clear, so the predictor rises by 8.
    int difference = step >> 3;
    if (code & 4)
        difference += step;
    if (code & 2)
        difference += step >> 1;
    if (code & 1)
        difference += step >> 2;
    state.predictor += (code & 8) ? -difference : difference;
    // Keeping the predictor in the 16-bit range lets the cast on return never wrap.
    state.predictor = std::clamp(state.predictor, -32768, 32767);
    // Only the three magnitude bits choose the index change. Codes 0 to 3 step down one; 4 to 7
    // step up 2, 4, 6 or 8. The clamp keeps the index inside the table.
    state.stepIndex = std::clamp(state.stepIndex + kIndexSteps[code & 7], 0, kMaxStepIndex);
    return static_cast<int16_t>(state.predictor);
}

// The code whose decoded sample comes nearest.
int ChooseCode(const ImaChannelState &state, int sample)
{
    int best = 0;
    // Larger than any difference between two 16-bit values, so the first trial always becomes the
    // best.
    int bestError = 1 << 30;
    for (int code = 0; code < 16; ++code) {
        // Each trial runs on a copy, so the caller's state moves only when the chosen code is
        // applied.
        ImaChannelState trial = state;
        const int error = std::abs(ApplyCode(trial, code) - sample);
        // The strict comparison makes ties go to the lowest code.
        if (error < bestError) {
            bestError = error;
            best = code;
        }
    }
    return best;
}

// Byte offset and nibble of the n-th code (n from 0) of a channel inside a block.
int32_t CodeOffset(int32_t n, int32_t channel, int32_t channels)
{
    const int32_t run = n / 8;
    // Worked example with two channels: for n = 9 on channel 1, run = 1, and the offset is 8 +
    // (1×2 + 1)×4 + 0 = byte 20. Odd n reads the high nibble.
    return kHeaderBytes * channels + (run * channels + channel) * 4 + (n % 8) / 2;
}

} // namespace

int32_t ImaSamplesPerBlock(int32_t blockAlign, int32_t channels)
{
    // Only one or two channels are allowed, and the block must hold more than its headers.
    if (channels < 1 || channels > 2 || blockAlign <= kHeaderBytes * channels)
        return 0;
    const int32_t codeBytes = blockAlign - kHeaderBytes * channels;
    // The code bytes must fill whole 4-byte runs for every channel.
    if (codeBytes % (4 * channels) != 0)
        return 0;
    // Worked examples: mono 512 gives 508 code bytes and 508×2 + 1 = 1017 samples. Stereo 1024
    // gives 1016 code bytes and 1016×2/2 + 1 = 1017 per channel.
    return codeBytes * 2 / channels + 1;
}

void DecodeImaBlock(const uint8_t *block, int32_t blockAlign, int32_t channels, int16_t *frames)
{
    const int32_t samples = ImaSamplesPerBlock(blockAlign, channels);
    for (int32_t channel = 0; channel < channels; ++channel) {
        const uint8_t *header = block + kHeaderBytes * channel;
        ImaChannelState state;
        // The header's first two bytes are the first sample, little-endian; the int16_t cast makes
        // it signed.
        state.predictor = static_cast<int16_t>(header[0] | (header[1] << 8));
        // A header index above 88 is capped, so it cannot index past the step table.
        state.stepIndex = std::min<int32_t>(header[2], kMaxStepIndex);
        frames[channel] = static_cast<int16_t>(state.predictor);
        // The header supplied sample 0, so the codes fill samples 1 to samples − 1 of each
        // channel.
        for (int32_t n = 0; n + 1 < samples; ++n) {
            const uint8_t byte = block[CodeOffset(n, channel, channels)];
            const int code = (n % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
            frames[(n + 1) * channels + channel] = ApplyCode(state, code);
        }
    }
}

void EncodeImaBlock(const int16_t *frames, int32_t blockAlign, int32_t channels,
                    ImaChannelState *states, uint8_t *block)
{
    const int32_t samples = ImaSamplesPerBlock(blockAlign, channels);
    // Zeroing is needed because codes are OR-ed in one nibble at a time; it also leaves each
    // header's fourth byte 0.
    std::memset(block, 0, static_cast<size_t>(blockAlign));
    for (int32_t channel = 0; channel < channels; ++channel) {
        ImaChannelState &state = states[channel];
        // The header stores the first sample exactly. The step index is whatever the previous
        // block left in states, or 0 at the start.
        state.predictor = frames[channel];
        uint8_t *header = block + kHeaderBytes * channel;
        header[0] = static_cast<uint8_t>(state.predictor & 0xFF);
        header[1] = static_cast<uint8_t>((state.predictor >> 8) & 0xFF);
        header[2] = static_cast<uint8_t>(state.stepIndex);
        for (int32_t n = 0; n + 1 < samples; ++n) {
            const int code = ChooseCode(state, frames[(n + 1) * channels + channel]);
            // The chosen code is applied to the real state, so the next choice starts from the
            // value the decoder will rebuild.
            ApplyCode(state, code);
            block[CodeOffset(n, channel, channels)] |=
                static_cast<uint8_t>((n % 2 == 0) ? code : code << 4);
        }
    }
}

} // namespace voxtrel
