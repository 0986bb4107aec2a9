#pragma once

// The pinyin of every GB2312 first-level character, from ICU's Han-Latin transliteration.

#include <cstdint>
#include <string>
#include <vector>

namespace speechmodels {

struct CharacterReading {
    uint8_t first = 0;
    uint8_t second = 0;
    std::string syllable; // toneless pinyin, ü written v
    int tone = 5;         // 1..4, 5 neutral
};

// Characters ICU gives no pinyin syllable for are left out. Empty when ICU fails.
std::vector<CharacterReading> FirstLevelReadings();

// "zh", "b", ... or "0" for a syllable without initial, and the rest.
std::string SyllableInitial(const std::string &syllable);
std::string SyllableFinal(const std::string &syllable);

} // namespace speechmodels
