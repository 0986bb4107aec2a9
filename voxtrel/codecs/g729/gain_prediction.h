#pragma once

// MA prediction of the fixed-codebook gain from the energies of the past four sub-frames
// (in Q10 dB, 20 log10 of the quantised correction factor).

#include "voxtrel/codecs/g729/basic_operators.h"

namespace voxtrel::g729 {

using PastQuantisedEnergies = Word16[4];

void ResetGainPredictor(PastQuantisedEnergies &energies);

struct PredictedGain
{
    Word16 gain;     // gcode0 with its exponent: the gain is gain × 2^-exponent
    Word16 exponent;
};

// Predicted code gain for this sub-frame's code vector (Q13).
PredictedGain Gain_predict(const PastQuantisedEnergies &energies, const Word16 code[],
                           int length);

// Shifts in the energy of the chosen correction factor (Q13 sum of both codebooks).
void Gain_update(PastQuantisedEnergies &energies, Word32 correction);

// Shifts in the mean of the past energies less 4 dB, not below -14 dB.
void Gain_update_erasure(PastQuantisedEnergies &energies);

} // namespace voxtrel::g729
