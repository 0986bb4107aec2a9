#pragma once

// The Annex A algebraic codebook search: four signed pulses chosen by a depth-first tree
// search over the correlations of the (pitch-sharpened) impulse response.

#include "voxtrel/codecs/g729/fixed_codebook.h"

namespace voxtrel::g729 {

struct AcelpChoice
{
    Word16 positions; // 13-bit index
    Word16 signs;     // 4-bit index
};

// Searches the code for the target x. h is sharpened in place by the pitch; code (Q13, with
// the same sharpening) and its filtered version y (Q12) are returned with the indices.
AcelpChoice ACELP_Code_A(const Word16 x[SubframeLength], Word16 h[SubframeLength], Word16 delay,
                         Word16 sharpening, Word16 code[SubframeLength],
                         Word16 y[SubframeLength]);

} // namespace voxtrel::g729
