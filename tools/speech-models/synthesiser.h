#pragma once

// Mandarin syllables spoken by espeak-ng from pinyin, at 8000 samples per second.

#include <cstdint>
#include <string>
#include <vector>

namespace speechmodels {

struct VoiceVariant {
    std::string voice; // e.g. "cmn-latn-pinyin+f2"
    int rate = 175;    // words per minute
    int pitch = 50;    // 0..100
};

class Synthesiser {
public:
    Synthesiser();
    ~Synthesiser();
    Synthesiser(const Synthesiser &) = delete;
    Synthesiser &operator=(const Synthesiser &) = delete;

    bool Ready() const { return m_rate > 0; }
    // Empty when espeak-ng fails.
    std::vector<int16_t> Speak(const std::string &pinyin, const VoiceVariant &variant);

private:
    int m_rate = 0;
};

} // namespace speechmodels
