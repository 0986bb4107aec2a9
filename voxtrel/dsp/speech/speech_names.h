#pragma once

// The recogniser's name list: GBK names of GB2312 first-level characters, and the filler
// words that pad a short list.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace voxtrel::speech {

inline constexpr int kMaxNames = 500;
inline constexpr int kFillerCount = 10;

// The fillers by position 1..10, in GBK.
extern const std::array<std::string_view, kFillerCount> kFillerWords;

// True when the name's bytes from 0x80 up make whole double-byte characters, at least
// one, each in the first-level ranges; the other bytes are ignored.
bool ValidSpeechName(std::string_view name);

// The valid pieces of a ',' separated list, as given, at most kMaxNames.
std::vector<std::string> SplitSpeechNames(std::string_view names);

// The names padded with fillers to 10 entries when there are 10 or fewer.
std::vector<std::string> SpeechEntries(const std::vector<std::string> &names);

} // namespace voxtrel::speech
