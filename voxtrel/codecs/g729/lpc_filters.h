#pragma once

// The LP filters shared by coder, decoder and post-filter, on Q12 coefficients a[0..10].

#include "voxtrel/codecs/g729/basic_operators.h"

namespace voxtrel::g729 {

// Synthesis 1/A(z): y[i] = x[i] - sum a[j] y[i-j]. memory holds the last 10 outputs before
// x; it is replaced by the last 10 outputs when update is true. x and y may be the same
// buffer. Sets overflow when any operator of the filter saturated.
void Syn_filt(const Word16 a[], const Word16 x[], Word16 y[], int length, Word16 memory[],
              bool update, bool *overflow = nullptr);

// Analysis A(z): y[i] = x[i] + sum a[j] x[i-j]; x[-10..-1] must be valid.
void Residu(const Word16 a[], const Word16 x[], Word16 y[], int length);

// Bandwidth expansion: ap[i] = a[i] × gamma^i (gamma in Q15).
void Weight_Az(const Word16 a[], Word16 gamma, Word16 ap[]);

} // namespace voxtrel::g729
