#pragma once

// The G.729 Annex A decoder: one state per stream, one call per 10 ms frame. No
// allocation, no I/O.

#include "voxtrel/codecs/g729/adaptive_codebook.h"
#include "voxtrel/codecs/g729/gain_decoder.h"
#include "voxtrel/codecs/g729/lsp_decoder.h"
#include "voxtrel/codecs/g729/post_processing.h"
#include "voxtrel/codecs/g729/postfilter.h"

#include <cstdint>

namespace voxtrel::g729 {

// Past excitation the adaptive codebook reaches back to: the longest delay and the
// interpolation filter's half length.
inline constexpr int ExcitationHistory = PitchMaximum + InterpolationHalfLength + 1;

struct DecoderState
{
    Word16 excitationBuffer[ExcitationHistory + FrameLength];
    Word16 previousLsp[LpcOrder];
    Word16 synthesisMemory[LpcOrder];
    Word16 sharpening; // Q14
    Word16 previousDelay;
    SubframeGains gains;
    LspDecoderState lsp;
    PastQuantisedEnergies energies;
    Word16 erasureSeed;
    Word16 previousFrameType;
    // Comfort noise: the current and SID gains, the SID LSPs, the noise seed and the last
    // good frame's excitation energy (for a lost first silence description).
    Word16 noiseGain;
    Word16 sidGain;
    Word16 sidLsp[LpcOrder];
    Word16 noiseSeed;
    Word16 savedEnergy;
    Word16 savedEnergyShift;
    // The last 10 unfiltered synthesis samples of the previous frame, then this frame's.
    Word16 synthesisBuffer[LpcOrder + FrameLength];
    PostfilterState postfilter;
    HighPassState postProcessing;
};

void ResetDecoder(DecoderState &state);

// Decodes one frame into 80 samples and returns the frame type decoded. 10 bytes are speech,
// 2 a silence description and 0 an untransmitted frame, both decoded as comfort noise; a set
// erasure flag, a missing buffer or any other byte count is a lost frame, concealed as speech
// after speech and as comfort noise after silence, reading none of its bytes.
Word16 DecodeFrame(DecoderState &state, const uint8_t *bytes, int32_t byteCount, bool erased,
                   Word16 samples[FrameLength]);

} // namespace voxtrel::g729
