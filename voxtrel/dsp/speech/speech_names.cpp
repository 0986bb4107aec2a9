/*
 * Checks names as GBK text whose non-ASCII bytes form characters in fixed code ranges. It splits a
 * comma list into the names that pass and pads a short list with ten fixed filler words, so an
 * entry index at or past the name count denotes a filler.
 */
#include "voxtrel/dsp/speech/speech_names.h"

namespace voxtrel::speech {

// 批哦皮, 黑糊核黄素, 发射点法, 十分似, 时地方, 饭似的法, 饿发达法, 艰苦会, 月毫月微, 下地恩发法
const std::array<std::string_view, kFillerCount> kFillerWords = {
    "\xc5\xfa\xc5\xb6\xc6\xa4",
    "\xba\xda\xba\xfd\xba\xcb\xbb\xc6\xcb\xd8",
    "\xb7\xa2\xc9\xe4\xb5\xe3\xb7\xa8",
    "\xca\xae\xb7\xd6\xcb\xc6",
    "\xca\xb1\xb5\xd8\xb7\xbd",
    "\xb7\xb9\xcb\xc6\xb5\xc4\xb7\xa8",
    "\xb6\xf6\xb7\xa2\xb4\xef\xb7\xa8",
    "\xbc\xe8\xbf\xe0\xbb\xe1",
    "\xd4\xc2\xba\xc1\xd4\xc2\xce\xa2",
    "\xcf\xc2\xb5\xd8\xb6\xf7\xb7\xa2\xb7\xa8",
};

namespace {

bool FirstLevelCharacter(unsigned code)
{
    return (code >= 0xB0A1 && code <= 0xD188) || (code >= 0xD1B9 && code <= 0xD7F9)
        || code == 0xD8B7;
}

} // namespace

bool ValidSpeechName(std::string_view name)
{
    std::string wide;
    for (const char byte : name) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            wide += byte;
    }
    // An odd count leaves a byte with no partner. A name made only of ASCII has no character and
    // is refused.
    if (wide.empty() || wide.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < wide.size(); i += 2) {
        const unsigned code = static_cast<unsigned char>(wide[i]) * 256u
            + static_cast<unsigned char>(wide[i + 1]);
        if (!FirstLevelCharacter(code))
            return false;
    }
    return true;
}

std::vector<std::string> SplitSpeechNames(std::string_view names)
{
    std::vector<std::string> kept;
    size_t start = 0;
    // The <= test lets a trailing comma, or an empty input, give one final empty piece, which is
    // refused. The cap counts kept names, not pieces.
    while (start <= names.size() && kept.size() < static_cast<size_t>(kMaxNames)) {
        size_t end = names.find(',', start);
        if (end == std::string_view::npos)
            end = names.size();
        const std::string_view piece = names.substr(start, end - start);
        if (ValidSpeechName(piece))
            kept.emplace_back(piece);
        start = end + 1;
    }
    return kept;
}

std::vector<std::string> SpeechEntries(const std::vector<std::string> &names)
{
    std::vector<std::string> entries = names;
    // Filler i fills position i, so with 7 names the entries gain fillers 7, 8 and 9.
    for (size_t i = names.size(); i < static_cast<size_t>(kFillerCount); ++i)
        entries.emplace_back(kFillerWords[i]);
    return entries;
}

} // namespace voxtrel::speech
