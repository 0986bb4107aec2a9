#pragma once

// Decoding of the two sub-frame gains, with their attenuation in erased frames.

#include "voxtrel/codecs/g729/gain_prediction.h"

namespace voxtrel::g729 {

struct SubframeGains
{
    Word16 pitch; // Q14
    Word16 code;  // Q1
};

// From the 7-bit gain index (3 bits of the first codebook, 4 of the second). An erased
// frame scales the previous gains by 0.9 (at most 0.9) and 0.98 instead.
void Dec_gain(PastQuantisedEnergies &energies, Word16 index, const Word16 code[], int length,
              bool erased, SubframeGains &gains);

} // namespace voxtrel::g729
