#pragma once

// The G.729 Annex A encoder: one state per stream, one call per 10 ms frame. No
// allocation, no I/O.

#include "voxtrel/codecs/g729/adaptive_codebook.h"
#include "voxtrel/codecs/g729/discontinuous_transmission.h"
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
    DtxState dtx;
    Word16 noiseSeed;
};

void ResetEncoder(EncoderState &state);

struct EncodedFrame
{
    int frameType; // 1 speech (11 parameters), 2 silence description (4), 0 nothing to send
    bool active;   // the activity detector's decision
};

// Codes 80 samples: the parameters in the order the frame packs them. frameCount is the
// activity detector's frame counter. With discontinuous transmission an inactive frame
// becomes a silence description or nothing; without it every frame is speech.
EncodedFrame EncodeFrame(EncoderState &state, const int16_t samples[FrameLength],
                         Word16 frameCount, bool discontinuous, Word16 parameters[11]);

} // namespace voxtrel::g729
