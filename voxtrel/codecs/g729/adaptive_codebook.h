#pragma once

// The adaptive codebook: pitch delays in 1/3 resolution and the interpolated past
// excitation.

#include "voxtrel/codecs/g729/basic_operators.h"

namespace voxtrel::g729 {

inline constexpr Word16 PitchMinimum = 20;
inline constexpr Word16 PitchMaximum = 143;
inline constexpr int InterpolationHalfLength = 10;

struct PitchDelay
{
    Word16 integer;
    Word16 fraction; // -1, 0 or 1
};

// First sub-frame: the 8-bit index gives 19 1/3 .. 84 2/3 in thirds, then 85 .. 143.
PitchDelay Dec_lag3_first(Word16 index);
// Second sub-frame: the 5-bit index is relative to the first sub-frame's integer delay.
PitchDelay Dec_lag3_second(Word16 index, Word16 firstInteger);

// excitation[0..length) from excitation[-delay] interpolated; the past must reach back
// delay + 11 samples.
void Pred_lt_3(Word16 excitation[], Word16 delay, Word16 fraction, int length);

} // namespace voxtrel::g729
