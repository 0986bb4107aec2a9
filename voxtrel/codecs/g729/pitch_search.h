#pragma once

// The encoder's pitch analysis (Annex A): open-loop delay on the weighted speech, the
// closed-loop search around it with 1/3 fractions, the pitch gain and the delay's index.

#include "voxtrel/codecs/g729/adaptive_codebook.h"
#include "voxtrel/codecs/g729/fixed_codebook.h"

namespace voxtrel::g729 {

// Open-loop delay of the 80 weighted samples; signal[-143 .. -1] must be valid.
Word16 Pitch_ol_fast(const Word16 signal[]);

// Correlations of the target with the impulse response, normalised to 13 bits.
void Cor_h_X(const Word16 h[SubframeLength], const Word16 x[SubframeLength],
             Word16 d[SubframeLength]);

// The delay in [lowest, highest] whose past excitation best matches the target, with its
// fraction (none in the first sub-frame past 84); leaves the chosen adaptive codebook vector
// in excitation[0..40).
PitchDelay Pitch_fr3_fast(Word16 excitation[], const Word16 target[], const Word16 h[],
                          Word16 lowest, Word16 highest, bool firstSubframe);

// Pitch gain in Q14, limited to 0 .. 1.2; the correlations the gain quantiser needs go to
// coefficients[0..3]: <y1,y1> and <xn,y1> with their exponents.
Word16 G_pitch(const Word16 target[], const Word16 filtered[], Word16 coefficients[4]);

// Index of the delay. The first sub-frame also sets the second one's search range.
Word16 Enc_lag3(PitchDelay delay, Word16 &lowest, Word16 &highest, bool firstSubframe);

} // namespace voxtrel::g729
