#pragma once

// LP analysis of the encoder: the windowed autocorrelations, the lag window and the
// Levinson-Durbin recursion, in the standard's double precision.

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

struct Autocorrelations
{
    // r[0..12] as high and low parts, normalised so that r[0] is near 1.0.
    Word16 high[AutocorrelationOrder + 1];
    Word16 low[AutocorrelationOrder + 1];
    Word16 exponent; // of r[0]
};

// Autocorrelations of the 240 samples after the analysis window. An overflowing energy
// scales the windowed signal down by 4 and starts again.
void Autocorr(const Word16 signal[AnalysisWindowLength], Autocorrelations &result);

// r[i] × lag window[i] for i = 1 .. 12.
void Lag_window(Autocorrelations &autocorrelations);

// The last stable filter, kept for a frame whose recursion turns unstable.
struct LevinsonState
{
    Word16 previousLpc[LpcOrder + 1];
    Word16 previousReflection[2];
};

void ResetLevinson(LevinsonState &state);

struct LevinsonResult
{
    Word16 reflection[LpcOrder]; // Q15; only the first two are kept for an unstable frame
    Word16 residualEnergy;
    bool stable;
};

// LP coefficients a[0..10] (Q12) from r[0..10]. When a reflection coefficient reaches the
// limit of stability the previous frame's filter and first two reflection coefficients are
// used instead.
LevinsonResult Levinson(LevinsonState &state, const Autocorrelations &autocorrelations,
                        Word16 a[LpcOrder + 1]);

} // namespace voxtrel::g729
