#pragma once

// Taming of the encoder's pitch gain: an estimate of how far an adaptive-codebook error
// could grow, per 40-sample zone of the past excitation, kept for the last four zones.

#include "voxtrel/codecs/g729/adaptive_codebook.h"

namespace voxtrel::g729 {

using ExcitationErrors = Word32[4];

void Init_exc_err(ExcitationErrors &errors);

// True when the zones the delay reads hold a large enough error to limit the pitch gain.
bool test_err(const ExcitationErrors &errors, PitchDelay delay);

// Moves the estimate on by one sub-frame with its pitch gain (Q14) and integer delay.
void update_exc_err(ExcitationErrors &errors, Word16 pitchGain, Word16 delay);

} // namespace voxtrel::g729
