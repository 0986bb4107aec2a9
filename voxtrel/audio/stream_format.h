#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "voxtrel/api/voxtrel.h"
#include "voxtrel/codecs/acm_converter.h"

namespace voxtrel::audio {

// A stream's own copy of a caller's wave format: the 18-byte record and, for
// formats other than PCM, up to kMaximumExtra bytes that follow it.
class StreamFormat {
public:
    static constexpr uint16_t kPcm = 1;
    static constexpr uint16_t kAlaw = 6;
    static constexpr uint16_t kMaximumExtra = 64;

    // False (and nothing kept) without a record or with more extra bytes
    // than the copy holds; never reads past the caller's record.
    // Opens the stream's converter towards the mixer's output as well.
    bool Assign(const WAVEFORMATEX *format);
    void Clear()
    {
        m_has = 0;
        m_converter.reset();
    }
    bool Has() const { return m_has != 0; }
    WAVEFORMATEX Header() const;
    // The stream's converter, which keeps its state from write to write; null without a
    // format.
    AcmConverter *Converter() const { return m_converter.get(); }

private:
    std::array<uint8_t, sizeof(WAVEFORMATEX) + kMaximumExtra> m_bytes{};
    uint16_t m_has = 0;
    std::unique_ptr<AcmConverter> m_converter;
};

// The mixer's output: A-law, 1 channel, 8000 Hz.
WAVEFORMATEX MixerOutputFormat();

// Converts n bytes of data in `format` to A-law at 8000 Hz into
// `destination` (room bytes, not overlapping the source); the count made. A converter
// that can convert the format does it (output that it holds back, such as the end of an
// unfinished block, comes with a later call); without one the data's own samples are picked.
int32_t ConvertToALaw(const uint8_t *source, int32_t n, uint8_t *destination, int32_t room,
                      const WAVEFORMATEX &format, AcmConverter *converter = nullptr);

} // namespace voxtrel::audio
