#pragma once

#include <cstdint>

namespace voxtrel {

// IMA ADPCM wave blocks: per channel a 4-byte header (first sample, step index, 0), then
// 4-bit codes, low nibble first; with two channels the codes come in 4-byte runs of 8
// samples per channel, left first.

// Samples per channel in a block of the given size; 0 when no block has that size.
int32_t ImaSamplesPerBlock(int32_t blockAlign, int32_t channels);

struct ImaChannelState
{
    int32_t predictor = 0;
    int32_t stepIndex = 0;
};

// Decodes one block into samplesPerBlock interleaved frames.
void DecodeImaBlock(const uint8_t *block, int32_t blockAlign, int32_t channels, int16_t *frames);
// Encodes samplesPerBlock interleaved frames into one block; the step indexes carry on from
// block to block.
void EncodeImaBlock(const int16_t *frames, int32_t blockAlign, int32_t channels,
                    ImaChannelState *states, uint8_t *block);

} // namespace voxtrel
