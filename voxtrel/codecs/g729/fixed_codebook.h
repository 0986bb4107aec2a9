#pragma once

// The algebraic (ACELP) fixed codebook: four signed unit pulses on interleaved tracks.

#include "voxtrel/codecs/g729/basic_operators.h"

namespace voxtrel::g729 {

inline constexpr int SubframeLength = 40;

// Code vector in Q13 from the 4-bit signs and the 13-bit positions.
void Decod_ACELP(Word16 signs, Word16 positions, Word16 code[SubframeLength]);

} // namespace voxtrel::g729
