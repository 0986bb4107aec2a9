// Exports of the sample conversions, buffer gain and spectrum helpers.

#include <cmath>
#include <cstdint>

#include "voxtrel/api/library_state.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/codecs/g711.h"
#include "voxtrel/codecs/gain.h"
#include "voxtrel/dsp/spectrum.h"

namespace {

// A null buffer is accepted only with length 0, and a negative length is refused, so the
// converters never receive a negative count.
bool ValidBuffer(const void *buffer, int length)
{
    return length >= 0 && (buffer != nullptr || length == 0);
}

uint8_t *Bytes(char *buffer)
{
    return reinterpret_cast<uint8_t *>(buffer);
}

const uint8_t *Bytes(const char *buffer)
{
    return reinterpret_cast<const uint8_t *>(buffer);
}

} // namespace

extern "C" {

// Returns 0 while the software is not ready or for a bad buffer; pcm must have room for length
// samples, one per A-law byte.
int TV_ALaw2Linear(const char *alaw, int length, short *pcm)
{
    if (!voxtrel::IsSoftReady())
        return 0;
    if (!ValidBuffer(alaw, length) || !ValidBuffer(pcm, length))
        return 0;
    voxtrel::AlawBufferToLinear(Bytes(alaw), length, pcm);
    return 1;
}

int TV_Linear2ALaw(short *pcm, int length, char *alaw)
{
    if (!voxtrel::IsSoftReady())
        return 0;
    if (!ValidBuffer(pcm, length) || !ValidBuffer(alaw, length))
        return 0;
    voxtrel::LinearBufferToAlaw(pcm, length, Bytes(alaw));
    return 1;
}

// The gain exports skip the IsSoftReady test that the conversions make.
int TV_SetBufVolume(char *buffer, int length, int volume)
{
    if (!ValidBuffer(buffer, length))
        return 0;
    voxtrel::ScaleAlawBufferPercent(Bytes(buffer), length, volume);
    return 1;
}

int TV_SetBufVolume2(char *buffer, int length, float gain)
{
    // A NaN gain is refused before any byte is touched.
    if (!ValidBuffer(buffer, length) || std::isnan(gain))
        return 0;
    voxtrel::ScaleAlawBuffer(Bytes(buffer), length, gain);
    return 1;
}

int VS_GetSigFreq(const char *samples, int length)
{
    if (samples == nullptr || length <= 0)
        return 0;
    // Assumes a sampling rate of 8000 Hz; a null or empty buffer gives 0.
    return voxtrel::DominantFrequencyAlaw(Bytes(samples), length, 8000);
}

} // extern "C"
