#pragma once

// The encoder's gain quantiser: the correlations the error criterion needs, a preselection
// of each codebook around the unquantised optimum and the full search over the survivors.

#include "voxtrel/codecs/g729/gain_decoder.h"

namespace voxtrel::g729 {

// Correlations of the target xn and filtered pitch excitation y1 with the filtered code y2
// (Q12): coefficients[2..4] = <y2,y2>, -2<xn,y2>, 2<y1,y2> with their exponents.
void Corr_xy2(const Word16 xn[], const Word16 y1[], const Word16 y2[], Word16 coefficients[5],
              Word16 exponents[5]);

// The 7-bit gain index for the sub-frame; the quantised gains go to gains and the energy
// predictor moves on. With taming the pitch gain stays below 1.
Word16 Qua_gain(PastQuantisedEnergies &energies, const Word16 code[], const Word16 coefficients[5],
                const Word16 exponents[5], bool taming, SubframeGains &gains);

} // namespace voxtrel::g729
