// The reading of a number in angle brackets as a Chinese amount: groups of
// four digits under 亿 and 万, each said with 千, 百 and 十 and the zeros
// that Chinese keeps between them.

#include "voxtrel/audio/prompt_list.h"

namespace voxtrel::audio {

namespace {

// GBK bytes of the unit and place words.
constexpr char kHundredMillion[] = "\xD2\xDA";
constexpr char kTenThousand[] = "\xCD\xF2";
constexpr char kThousand[] = "\xC7\xA7";
constexpr char kHundred[] = "\xB0\xD9";
constexpr char kTen[] = "\xCA\xAE";
// From here on a group would fall off the top: the number is read digit by digit.
constexpr int64_t kDigitByDigit = 1000000000000;
constexpr int32_t kNoUnit = -1;

} // namespace

void PromptList::ReadAmount(const std::string &number)
{
    const size_t point = number.find('.');
    const size_t whole = point == std::string::npos ? number.size() : point;
    int64_t value = 0;
    for (size_t at = 0; at < whole; ++at) {
        value = value * 10 + (number[at] - '0');
        if (value >= kDigitByDigit) {
            ReadDigits(number, 0);
            return;
        }
    }
    const int64_t hundredMillions = value / 100000000 % 10000;
    const int64_t tenThousands = value / 10000 % 10000;
    const int64_t units = value % 10000;
    const bool readHundredMillions = hundredMillions >= 1;
    const bool readTenThousands = tenThousands > 0 || readHundredMillions;
    bool said = false;
    if (readHundredMillions)
        ReadGroup(static_cast<int32_t>(hundredMillions),
                  FindKey(kHundredMillion, sizeof(kHundredMillion) - 1), said);
    if (readTenThousands)
        ReadGroup(static_cast<int32_t>(tenThousands),
                  FindKey(kTenThousand, sizeof(kTenThousand) - 1), said);
    if (units > 0 || readTenThousands)
        ReadGroup(static_cast<int32_t>(units), kNoUnit, said);
    // A bare zero is still an amount.
    if (value == 0 && whole > 0)
        Append(FindNumber(0));
    if (point != std::string::npos)
        ReadDigits(number, point);
}

void PromptList::ReadGroup(int32_t group, int32_t unit, bool &said)
{
    struct Place {
        int32_t value;
        const char *word;
    };
    static constexpr Place kPlaces[] = {{1000, kThousand}, {100, kHundred}, {10, kTen}};
    const int32_t zero = FindNumber(0);
    bool placeRead = false;
    for (const Place &place : kPlaces) {
        const int32_t digit = group / place.value % 10;
        if (digit > 0) {
            const int32_t whole = FindNumber(digit * place.value);
            if (whole >= 0) {
                Append(whole);
            } else {
                Append(FindNumber(digit));
                Append(FindKey(place.word, 2));
            }
            said = true;
            placeRead = true;
        } else if (said && (m_indexes.empty() || m_indexes.back() != zero)) {
            Append(zero);
        }
    }
    const int32_t last = group % 10;
    if (last > 0) {
        Append(FindNumber(last));
        said = true;
    } else if (!placeRead) {
        RemoveTrailingZero();
        return;
    }
    RemoveTrailingZero();
    if (unit != kNoUnit)
        Append(unit);
}

void PromptList::RemoveTrailingZero()
{
    if (!m_indexes.empty() && m_indexes.back() == FindNumber(0))
        m_indexes.pop_back();
}

} // namespace voxtrel::audio
