#pragma once

// Table-interpolated logarithm, power and inverse square root of the fixed-point library.

#include "voxtrel/codecs/g729/basic_operators.h"

namespace voxtrel::g729 {

// log2 of a positive value as an exponent and a Q15 fraction; both 0 for values <= 0.
void Log2(Word32 value, Word16 &exponent, Word16 &fraction);

// 2^(exponent + fraction / 32768), exponent 0..30, fraction in Q15.
Word32 Pow2(Word16 exponent, Word16 fraction);

// 1 / sqrt(value) in Q30; 0x3fffffff for values <= 0.
Word32 Inv_sqrt(Word32 value);

} // namespace voxtrel::g729
