/*
 * Maps each character of a text to a search initial. It encodes the character to GBK, turns the
 * two bytes into a GB2312 zone-position code and looks that code up in the sorted initial ranges.
 * ASCII passes through unchanged, and a character that fails any step is dropped.
 */
#include "data/pinyin.h"

#include "core/gbk_text.h"

#include <array>

namespace {

struct InitialRange {
    char letter;
    int first;
    int last;
};

// GB2312 zone-position codes (zone * 100 + position) of the first-level characters, sorted
// by pinyin, with the range of each initial. I, U and V begin no syllable.
constexpr std::array<InitialRange, 23> InitialRanges = {{
    {'A', 1601, 1636}, {'B', 1637, 1832}, {'C', 1833, 2077}, {'D', 2078, 2273},
    {'E', 2274, 2301}, {'F', 2302, 2432}, {'G', 2433, 2593}, {'H', 2594, 2786},
    {'J', 2787, 3105}, {'K', 3106, 3211}, {'L', 3212, 3471}, {'M', 3472, 3634},
    {'N', 3635, 3722}, {'O', 3723, 3729}, {'P', 3730, 3857}, {'Q', 3858, 4026},
    {'R', 4027, 4085}, {'S', 4086, 4389}, {'T', 4390, 4557}, {'W', 4558, 4683},
    {'X', 4684, 4924}, {'Y', 4925, 5248}, {'Z', 5249, 5589},
}};

// Linear search over the ranges; returns 0 for a code outside all of them, such as any code above
// 5589.
char initialOf(int code)
{
    for (const InitialRange &range : InitialRanges) {
        if (code >= range.first && code <= range.last)
            return range.letter;
    }
    return 0;
}

} // namespace

QString PinyinInitials(const QString &text)
{
    QString result;
    for (qsizetype index = 0; index < text.size();) {
        // A surrogate pair is taken whole; a high surrogate at the very end is taken alone and
        // then dropped.
        const qsizetype length = text.at(index).isHighSurrogate() && index + 1 < text.size()
                                     ? 2
                                     : 1;
        const QString character = text.mid(index, length);
        index += length;
        if (character.at(0).unicode() < 0x80) {
            result.append(character);
            continue;
        }
        const std::optional<QByteArray> bytes = EncodeGbk(character);
        if (!bytes || bytes->size() != 2)
            continue;
        const int lead = static_cast<unsigned char>(bytes->at(0));
        const int trail = static_cast<unsigned char>(bytes->at(1));
        if (lead < 160 || trail < 160)
            continue;
        // Both bytes are at least 160, so subtracting 160 gives zone and position. For example,
        // bytes 0xD5 0xC5 give 53 * 100 + 37 = 5337, which falls in Z's range 5249 to 5589.
        const char letter = initialOf((lead - 160) * 100 + (trail - 160));
        if (letter != 0)
            result.append(QLatin1Char(letter));
    }
    return result;
}
