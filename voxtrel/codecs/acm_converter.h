#pragma once

#include "voxtrel/codecs/wave_converter.h"
#include "voxtrel/codecs/wave_format.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace voxtrel {

// Converts between two wave formats through 16-bit PCM at 8000 Hz, carrying input that a
// step did not consume over to the next call. One thread at a time.
class AcmConverter
{
public:
    // 1 when a conversion is needed, 0 when the formats have the same channels, rate, bits
    // and tag. A format that no converter handles still gives 1; `Convert` then gives 0.
    int Open(const WaveFormat &source, const WaveFormat &destination);
    // Bytes of output ready; 0 for length 0, bad input or a failed step; -1 when Open found
    // nothing to convert.
    int32_t Convert(const uint8_t *data, int32_t length);
    // 1 after copying min(room, ready) output bytes, 0 when none are ready.
    int Fetch(uint8_t *destination, int32_t room) const;

    bool CanConvert() const { return conversionNeeded_ == 1 && !refused_; }
    // The most output bytes that converting length more bytes can make, so that a caller
    // can make room first: a conversion cannot be taken back.
    uint64_t OutputBound(int32_t length) const;
    const std::vector<uint8_t> &Output() const { return output_; }

private:
    bool RunStep(WaveConverter &converter, const WaveFormat &from, const WaveFormat &to,
                 std::vector<uint8_t> &data, std::vector<uint8_t> &leftover);

    int conversionNeeded_ = 0;
    bool refused_ = false;
    WaveFormat source_;
    WaveFormat destination_;
    WaveFormat intermediate_;
    std::vector<uint8_t> sourceLeftover_;
    std::vector<uint8_t> intermediateLeftover_;
    std::vector<uint8_t> output_;
    std::vector<uint8_t> stereoLeftover_;
    std::unique_ptr<WaveConverter> toIntermediate_;
    std::unique_ptr<WaveConverter> channelStep_;
    std::unique_ptr<WaveConverter> toDestination_;
};

// Output bytes to provide for n input bytes: (n / (bits × channels)) × output rate / input
// rate × output bits × input channels × 3 / 2, left to right, in 64 bits; 0 for a format
// with 0 bits, channels or rate; -1 when it overflows.
int64_t EstimatedOutputSize(const WaveFormat &input, const WaveFormat &output, int64_t n);

} // namespace voxtrel
