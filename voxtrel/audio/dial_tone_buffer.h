#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace voxtrel::audio {

// The A-law bytes of a dial string at 8000 Hz: per key (0-9, '*', '#', A-D in
// either case) a tone and a pause of toneMs each, one second of silence per
// ',', 300 ms more after the first character of a text that begins with '0',
// '#' or '*', then a tail of silence (800 bytes long, 64 short). Other
// characters add nothing.
struct DialToneText {
    static constexpr int32_t kSampleRate = 8000;
    static constexpr int32_t kCommaBytes = 8000;
    static constexpr int32_t kLeadPauseBytes = 2400;
    static constexpr int32_t kLongTail = 800;
    static constexpr int32_t kShortTail = 64;
};

// The buffer a dial string is built in: tail + (characters x d + commas x
// 4000) x 2 + 2401 bytes, d the samples of one tone.
size_t DialBufferSize(std::string_view text, int32_t toneMs, bool longTail);
std::vector<uint8_t> BuildDialTones(std::string_view text, int32_t toneMs, float amplitude,
                                    bool longTail);

} // namespace voxtrel::audio
