/*
 * Renders a dial string into A-law bytes at 8000 Hz, one DTMF tone plus an equal pause per key.
 * Commas, the lead pause and the tail are silence. DialBufferSize gives the capacity reserved
 * beforehand.
 */
#include "voxtrel/audio/dial_tone_buffer.h"

#include <algorithm>

#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/dsp/dtmf_generator.h"

namespace voxtrel::audio {

namespace {

// Digits give 0-9, '*' 10, '#' 11, A-D in either case 12-15; anything else -1.
int32_t KeyOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c == '*')
        return 10;
    if (c == '#')
        return 11;
    if (c >= 'A' && c <= 'D')
        return 12 + (c - 'A');
    if (c >= 'a' && c <= 'd')
        return 12 + (c - 'a');
    return -1;
}

} // namespace

// An upper bound: every character is charged 2d and each comma 8000 more. With d = 800, "12,3"
// gives 64 + (3200 + 4000) x 2 + 2401 = 16865. The built buffer is 3 x 1600 + 8000 + 64 = 12864.
size_t DialBufferSize(std::string_view text, int32_t toneMs, bool longTail)
{
    const auto tail = static_cast<size_t>(longTail ? DialToneText::kLongTail
                                                   : DialToneText::kShortTail);
    const auto samples = static_cast<size_t>(ToneSampleCount(toneMs, DialToneText::kSampleRate));
    const auto commas = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
    return tail + (text.size() * samples + commas * 4000) * 2 + DialToneText::kLeadPauseBytes + 1;
}

std::vector<uint8_t> BuildDialTones(std::string_view text, int32_t toneMs, float amplitude,
                                    bool longTail)
{
    std::vector<uint8_t> out;
    out.reserve(DialBufferSize(text, toneMs, longTail));
    const auto samples = static_cast<size_t>(ToneSampleCount(toneMs, DialToneText::kSampleRate));
    // Decided from the first character alone.
    const bool leadPause = !text.empty() && (text[0] == '0' || text[0] == '#' || text[0] == '*');
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const int32_t key = KeyOf(c);
        if (key >= 0) {
            const size_t at = out.size();
            // Grows the buffer, writes the tone in place, then appends as many silent bytes as
            // tone samples.
            out.resize(at + samples);
            GenerateDtmfTone(key, toneMs, out.data() + at, amplitude, DialToneText::kSampleRate);
            out.insert(out.end(), samples, PlayMixer::kSilence);
        } else if (c == ',') {
            out.insert(out.end(), DialToneText::kCommaBytes, PlayMixer::kSilence);
        }
        // The lead pause follows the first character's tone and pause.
        if (i == 0 && leadPause)
            out.insert(out.end(), DialToneText::kLeadPauseBytes, PlayMixer::kSilence);
    }
    out.insert(out.end(), longTail ? DialToneText::kLongTail : DialToneText::kShortTail,
               PlayMixer::kSilence);
    return out;
}

} // namespace voxtrel::audio
