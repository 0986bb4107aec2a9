#pragma once

// The reduced-complexity post-filter of G.729 Annex A: pitch post-filter on the residual,
// formant post-filter A(z/0.55)/A(z/0.7), tilt compensation and adaptive gain control.

#include "voxtrel/codecs/g729/adaptive_codebook.h"
#include "voxtrel/codecs/g729/fixed_codebook.h"
#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

inline constexpr int FrameLength = 80;

struct PostfilterState
{
    // Residual of the last PitchMaximum samples before the current sub-frame, and the same
    // divided by 4 for the correlations.
    Word16 residualBuffer[PitchMaximum + SubframeLength];
    Word16 scaledResidualBuffer[PitchMaximum + SubframeLength];
    Word16 synthesisMemory[LpcOrder];
    Word16 tiltMemory;
    Word16 pastGain; // Q12
};

void ResetPostfilter(PostfilterState &state);

// Filters one frame in place. synthesis[-10..-1] must hold the previous frame's last
// unfiltered samples; lpc holds both sub-frames' coefficients, delays their integer pitch
// delays. The pitch post-filter runs on speech frames only (frameType 1).
void Post_Filter(PostfilterState &state, Word16 synthesis[], const Word16 lpc[],
                 const Word16 delays[2], Word16 frameType);

} // namespace voxtrel::g729
