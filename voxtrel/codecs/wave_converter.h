#pragma once

#include "voxtrel/codecs/ima_adpcm.h"
#include "voxtrel/codecs/resampler.h"
#include "voxtrel/codecs/wave_format.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace voxtrel {

struct ConvertResult
{
    size_t used = 0; // input bytes consumed: whole frames or blocks
    size_t made = 0; // output bytes written
};

// Converts between two wave formats: unsigned 8-bit and 16-bit PCM, A-law, µ-law and IMA
// ADPCM, one or two channels, 1 kHz to 192 kHz. Keeps its rate-change and ADPCM state
// between calls, and output that did not fit the room for the next call.
class WaveConverter
{
public:
    // Nothing when either format cannot be converted.
    static std::unique_ptr<WaveConverter> Create(const WaveFormat &from, const WaveFormat &to);

    // Never writes past room; nothing when memory runs out.
    std::optional<ConvertResult> Convert(const uint8_t *input, size_t length, uint8_t *output,
                                         size_t room);
    // The most output the next call can make from length bytes, held output included.
    uint64_t OutputBound(uint64_t length) const;

private:
    WaveConverter(const WaveFormat &from, const WaveFormat &to);

    void Decode(const uint8_t *input, size_t units, std::vector<int16_t> &frames) const;
    std::vector<int16_t> ChangeChannels(const std::vector<int16_t> &frames) const;
    void Encode(const int16_t *frames, size_t count);
    size_t InputUnitBytes() const;
    size_t FramesPerInputUnit() const;

    WaveFormat from_;
    WaveFormat to_;
    int32_t fromSamplesPerBlock_ = 1; // ADPCM samples per block; 1 for the others
    int32_t toSamplesPerBlock_ = 1;
    std::unique_ptr<Resampler> resampler_;
    std::vector<ImaChannelState> imaStates_;
    std::vector<int16_t> imaWaiting_; // frames of an unfinished output block
    std::vector<uint8_t> held_;       // output that did not fit
};

} // namespace voxtrel
