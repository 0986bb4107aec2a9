#pragma once

// The G.729 Annex A encoder: one state per stream, one call per 10 ms frame. No
// allocation, no I/O.

#include "voxtrel/codecs/g729/adaptive_codebook.h"
#include "voxtrel/codecs/g729/gain_prediction.h"
#include "voxtrel/codecs/g729/high_pass.h"
#include "voxtrel/codecs/g729/lp_analysis.h"
#include "voxtrel/codecs/g729/lsp_prediction.h"
#include "voxtrel/codecs/g729/postfilter.h"
#include "voxtrel/codecs/g729/taming.h"
#include "voxtrel/codecs/g729/voice_activity.h"

#include <cstdint>

namespace voxtrel::g729 {

struct EncoderState
{
    // 240 samples: the past, this frame and 40 samples of the next for the LP window.
    Word16 speechBuffer[AnalysisWindowLength];
    Word16 weightedBuffer[PitchMaximum + FrameLength];
    Word16 excitationBuffer[PitchMaximum + InterpolationHalfLength + 1 + FrameLength];
    Word16 previousLsp[LpcOrder];
    Word16 previousLspQuantised[LpcOrder];
    Word16 weightingMemory[LpcOrder];
    Word16 errorMemory[LpcOrder];
    Word16 sharpening; // Q14
    PastQuantisedEnergies energies;
    LsfPredictorMemory lspMemory;
    ExcitationErrors excitationErrors;
    LevinsonState levinson;
    HighPassState preProcessing;
    VoiceActivityState voiceActivity;
    bool previousActive;
    bool activeBeforeThat;
};

void ResetEncoder(EncoderState &state);

// Codes 80 samples as a speech frame: the 11 parameters in the order the frame packs them.
// frameCount is the activity detector's frame counter; the detector's decision for the
// frame is returned (true: active).
bool EncodeSpeechFrame(EncoderState &state, const int16_t samples[FrameLength],
                       Word16 frameCount, Word16 parameters[11]);

} // namespace voxtrel::g729
