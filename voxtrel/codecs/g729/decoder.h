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
    // The last 10 unfiltered synthesis samples of the previous frame, then this frame's.
    Word16 synthesisBuffer[LpcOrder + FrameLength];
    PostfilterState postfilter;
    HighPassState postProcessing;
};

void ResetDecoder(DecoderState &state);

// Decodes one frame into 80 samples and returns the frame type decoded. A 10-byte frame is
// speech; a set erasure flag, a missing buffer or any other byte count is concealed as a
// lost frame, reading none of its bytes. Silence frames (2 and 0 bytes) are concealed too.
Word16 DecodeFrame(DecoderState &state, const uint8_t *bytes, int32_t byteCount, bool erased,
                   Word16 samples[FrameLength]);

} // namespace voxtrel::g729
