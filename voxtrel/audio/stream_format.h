#pragma once

#include <array>
#include <cstdint>

#include "voxtrel/api/voxtrel.h"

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
    bool Assign(const WAVEFORMATEX *format);
    void Clear() { m_has = 0; }
    bool Has() const { return m_has != 0; }
    WAVEFORMATEX Header() const;

private:
    std::array<uint8_t, sizeof(WAVEFORMATEX) + kMaximumExtra> m_bytes{};
    uint16_t m_has = 0;
};

// The mixer's output: A-law, 1 channel, 8000 Hz.
WAVEFORMATEX MixerOutputFormat();

// Converts n bytes of data in `format` to A-law at 8000 Hz into
// `destination` (room bytes, not overlapping the source); the count made.
int32_t ConvertToALaw(const uint8_t *source, int32_t n, uint8_t *destination, int32_t room,
                      const WAVEFORMATEX &format);

} // namespace voxtrel::audio
