#pragma once

// The Annex B voice-activity detector: frame energy, low-band energy, spectral distortion
// and zero-crossing rate against running means of the background noise.

#include "voxtrel/codecs/g729/lp_analysis.h"

namespace voxtrel::g729 {

struct VoiceActivityState
{
    Word16 meanLsf[LpcOrder];
    Word16 minimumBuffer[16];
    Word16 previousMinimum;
    Word16 nextMinimum;
    Word16 minimum;
    Word16 meanEnergy;
    Word16 meanFullBandEnergy;
    Word16 meanLowBandEnergy;
    Word16 meanZeroCrossings;
    Word16 previousEnergy;
    Word16 silenceCount;
    Word16 updateCount;
    Word16 extensionCount;
    Word16 extending;
    Word16 voiceForced;
    Word16 quietFrames;
};

void ResetVoiceActivity(VoiceActivityState &state);

struct VoiceActivityInput
{
    Word16 reflection;                       // the second reflection coefficient
    const Word16 *lsf;                       // normalised, Q15
    const Autocorrelations *autocorrelations; // lag-windowed
    const Word16 *window;                    // the 240 pre-processed samples
    Word16 frameCount;
    bool previousActive;
    bool activeBeforeThat;
};

// True for an active (speech) frame.
bool DetectVoiceActivity(VoiceActivityState &state, const VoiceActivityInput &input);

} // namespace voxtrel::g729
