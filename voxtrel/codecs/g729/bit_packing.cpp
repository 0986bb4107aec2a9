/*
 * Packs coder parameters into a frame's bytes, most significant bit first, and unpacks them again.
 * The layout is chosen by frame type when packing and by byte count when unpacking. Also computes
 * the parity bit sent with the first pitch index.
 */
#include "voxtrel/codecs/g729/bit_packing.h"

#include <algorithm>

namespace voxtrel::g729 {

namespace {

// The widths follow the order in which the parameters are sent and add up to 80 bits.
constexpr int SpeechWidths[SpeechParameterCount] = {8, 10, 8, 1, 13, 4, 7, 5, 13, 4, 7};
// The silence description ends with one 0 bit to fill its second byte.
constexpr int SilenceWidths[SilenceParameterCount] = {1, 5, 4, 5};

void WriteBits(const Word16 parameters[], const int widths[], int count, uint8_t bytes[])
{
    // Bits are only ORed in, so the bytes must be zeroed first, as PackFrame does.
    int bit = 0;
    for (int p = 0; p < count; ++p) {
        for (int b = widths[p] - 1; b >= 0; --b, ++bit) {
            if ((parameters[p] >> b) & 1)
                bytes[bit / 8] = static_cast<uint8_t>(bytes[bit / 8] | (0x80 >> (bit % 8)));
        }
    }
}

void ReadBits(const uint8_t bytes[], const int widths[], int count, Word16 parameters[])
{
    int bit = 0;
    for (int p = 0; p < count; ++p) {
        int value = 0;
        for (int b = 0; b < widths[p]; ++b, ++bit)
            value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
        parameters[p] = static_cast<Word16>(value);
    }
}

} // namespace

int PackFrame(int frameType, const Word16 parameters[], uint8_t bytes[MaximumFrameBytes])
{
    switch (frameType) {
    case SpeechFrame:
        std::fill(bytes, bytes + SpeechFrameBytes, 0);
        WriteBits(parameters, SpeechWidths, SpeechParameterCount, bytes);
        return SpeechFrameBytes;
    case SilenceFrame:
        std::fill(bytes, bytes + SilenceFrameBytes, 0);
        WriteBits(parameters, SilenceWidths, SilenceParameterCount, bytes);
        return SilenceFrameBytes;
    case UntransmittedFrame:
        return 0;
    default:
        return -1;
    }
}

int UnpackFrame(const uint8_t *bytes, int32_t byteCount, Word16 parameters[SpeechParameterCount])
{
    // Any other length returns -1 and leaves parameters unchanged; an untransmitted frame also
    // writes nothing.
    switch (byteCount) {
    case SpeechFrameBytes:
        ReadBits(bytes, SpeechWidths, SpeechParameterCount, parameters);
        return SpeechFrame;
    case SilenceFrameBytes:
        ReadBits(bytes, SilenceWidths, SilenceParameterCount, parameters);
        return SilenceFrame;
    case 0:
        return UntransmittedFrame;
    default:
        return -1;
    }
}

Word16 Parity_Pitch(Word16 pitchIndex)
{
    // Starting at 1 and reading after the second shift covers bits 2 .. 7 of the index, so the
    // result is 1 when those six bits hold an even number of ones; 252, with six ones, gives 1.
    Word16 sum = 1;
    Word16 rest = shr(pitchIndex, 1);
    for (int i = 0; i <= 5; ++i) {
        rest = shr(rest, 1);
        sum = add(sum, static_cast<Word16>(rest & 1));
    }
    return static_cast<Word16>(sum & 1);
}

Word16 Check_Parity_Pitch(Word16 pitchIndex, Word16 parity)
{
    // 0 when the received parity matches the recomputed one, 1 otherwise.
    return static_cast<Word16>((Parity_Pitch(pitchIndex) + parity) & 1);
}

} // namespace voxtrel::g729
