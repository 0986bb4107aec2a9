#pragma once

#include <cstdint>

#include "voxtrel/dsp/lanes.h"

namespace voxtrel {

// The Goertzel power of a block, split into equal chunks whose recursions run side by side.
// A chunk's recursion from zero state gives the complex term s1 - e^(-iw) s2, the chunk's
// DFT value at w up to a common phase; the block's power is the squared magnitude of the
// terms' sum, each turned by the phase of its chunk's start. Mathematically the power of
// one recursion over the whole block (s1^2 + s2^2 - c s1 s2); the rounding differs.
class GoertzelTerms
{
public:
    static constexpr int MaximumFrequencies = 16;
    static constexpr int MaximumGroups = MaximumFrequencies / 4;
    static constexpr int MaximumChunks = 8;

    struct Term
    {
        FloatLanes real[MaximumGroups];
        FloatLanes imaginary[MaximumGroups];
    };

    // coefficients[i] = 2 cos(w_i), at most 16; `chunkLength` samples per chunk.
    void Prepare(const float *coefficients, int count, int chunkLength);
    int frequencies() const { return m_count; }
    int chunkLength() const { return m_chunkLength; }

    // Terms of `chunks` consecutive chunks starting at samples.
    void ChunkTerms(const float *samples, int chunks, Term *terms) const;
    // Power of each frequency over the `chunks` consecutive chunks of terms (at most 8).
    void BlockPowers(const Term *terms, int chunks, float *powers) const;

private:
    int m_count = 0;
    int m_groups = 0;
    int m_chunkLength = 0;
    FloatLanes m_coefficients[MaximumGroups] = {};
    FloatLanes m_cosines[MaximumGroups] = {};
    FloatLanes m_sines[MaximumGroups] = {};
    // e^(-i w chunkLength j) for the chunk j of a block.
    FloatLanes m_turnReal[MaximumChunks][MaximumGroups] = {};
    FloatLanes m_turnImaginary[MaximumChunks][MaximumGroups] = {};
};

} // namespace voxtrel
