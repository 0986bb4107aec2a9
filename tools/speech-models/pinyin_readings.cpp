/*
 * Lists GBK double-byte codes in rows B0-D8 and columns A1-FE, keeps those ValidSpeechName
 * accepts, converts each to Unicode with an ICU converter and transliterates it to numbered
 * pinyin. ParseNumericPinyin turns the result into a toneless syllable and a tone. SyllableInitial
 * and SyllableFinal split a syllable at its longest listed initial.
 */
#include "tools/speech-models/pinyin_readings.h"

#include <memory>

#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include "voxtrel/dsp/speech/speech_names.h"

namespace speechmodels {

namespace {

// Two-letter initials come first so that "zh", "ch" and "sh" match before "z", "c" and "s".
const char *const kInitials[] = {"zh", "ch", "sh", "b", "p", "m", "f", "d", "t", "n", "l",
                                 "g", "k", "h", "j", "q", "x", "r", "z", "c", "s", "y", "w"};

// "lü4" -> {"lv", 4}; false for anything but lower-case letters and one tone digit.
bool ParseNumericPinyin(const std::string &text, CharacterReading &reading)
{
    std::string syllable;
    int tone = 5;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= 'a' && c <= 'z') {
            syllable += c;
        } else if (c >= '1' && c <= '5' && i + 1 == text.size()) {
            tone = c - '0';
        } else if (text.compare(i, 2, "\xc3\xbc") == 0) { // ü
            syllable += 'v';
            ++i;
        } else {
            return false;
        }
    }
    // A lone tone digit such as "5" is rejected.
    if (syllable.empty())
        return false;
    reading.syllable = syllable;
    reading.tone = tone;
    return true;
}

} // namespace

std::vector<CharacterReading> FirstLevelReadings()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transliterator(icu::Transliterator::createInstance(
        "Han-Latin; Latin-NumericPinyin", UTRANS_FORWARD, status));
    UConverter *converter = ucnv_open("GBK", &status);
    // One status serves both ICU calls, and ICU functions do nothing when handed a failed status,
    // so a failed transliterator creation also ends here.
    if (U_FAILURE(status))
        return {};
    std::vector<CharacterReading> readings;
    for (int first = 0xB0; first <= 0xD8; ++first) {
        for (int second = 0xA1; second <= 0xFE; ++second) {
            const char bytes[] = {static_cast<char>(first), static_cast<char>(second), 0};
            if (!voxtrel::speech::ValidSpeechName(bytes))
                continue;
            icu::UnicodeString text(bytes, 2, converter, status);
            // After a conversion failure the status stays failed, so each later row breaks too and
            // the final check returns an empty list.
            if (U_FAILURE(status))
                break;
            transliterator->transliterate(text);
            std::string latin;
            text.toUTF8String(latin);
            CharacterReading reading;
            reading.first = static_cast<uint8_t>(first);
            reading.second = static_cast<uint8_t>(second);
            // Characters whose transliteration is not one lower-case syllable with an optional
            // final digit are dropped.
            if (ParseNumericPinyin(latin, reading))
                readings.push_back(reading);
        }
    }
    ucnv_close(converter);
    if (U_FAILURE(status))
        return {};
    return readings;
}

std::string SyllableInitial(const std::string &syllable)
{
    for (const char *initial : kInitials) {
        const std::string prefix(initial);
        // The syllable must be longer than the initial, so "n" yields "0" and "zhang" yields "zh".
        if (syllable.size() > prefix.size() && syllable.compare(0, prefix.size(), prefix) == 0)
            return prefix;
    }
    return "0";
}

std::string SyllableFinal(const std::string &syllable)
{
    const std::string initial = SyllableInitial(syllable);
    // "zhang" gives "ang"; a syllable without initial is returned whole.
    return initial == "0" ? syllable : syllable.substr(initial.size());
}

} // namespace speechmodels
