#pragma once

// Frames as bytes: each parameter most significant bit first, in the standard's order, the
// bit string cut into bytes from its first bit.

#include "voxtrel/codecs/g729/basic_operators.h"

#include <cstdint>

namespace voxtrel::g729 {

enum FrameType : int {
    UntransmittedFrame = 0,
    SpeechFrame = 1,
    SilenceFrame = 2, // silence description
};

inline constexpr int SpeechParameterCount = 11;
inline constexpr int SilenceParameterCount = 4;
inline constexpr int MaximumFrameBytes = 10;
inline constexpr int SpeechFrameBytes = 10;
inline constexpr int SilenceFrameBytes = 2;

// Writes the frame's parameters (11 for speech, 4 for a silence description, none for an
// untransmitted frame) and returns its byte count: 10, 2 or 0; -1 for an unknown type.
// Bits above each parameter's width are ignored.
int PackFrame(int frameType, const Word16 parameters[], uint8_t bytes[MaximumFrameBytes]);

// The frame type for byte counts 10, 2 and 0 with its parameters read back; -1 for any
// other count, reading nothing.
int UnpackFrame(const uint8_t *bytes, int32_t byteCount, Word16 parameters[SpeechParameterCount]);

// Parity bit of the first sub-frame's pitch index, over its six most significant bits.
Word16 Parity_Pitch(Word16 pitchIndex);
// 0 when the received parity bit matches the index, 1 when it does not.
Word16 Check_Parity_Pitch(Word16 pitchIndex, Word16 parity);

} // namespace voxtrel::g729
