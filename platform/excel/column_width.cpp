#include "platform/excel/column_width.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace excel {

namespace {

// The widest a worksheet column can be, in characters.
constexpr int WidestColumn = 255;

bool IsWide(char16_t code)
{
    // East Asian wide and full-width characters: CJK, kana, Hangul, full-width forms.
    static constexpr std::pair<char16_t, char16_t> Wide[] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6},
    };
    return code >= Wide[0].first
           && std::any_of(std::begin(Wide), std::end(Wide), [code](const auto &range) {
                  return code >= range.first && code <= range.second;
              });
}

} // namespace

int TextWidth(QStringView text)
{
    int width = 0;
    for (const QChar character : text)
        width += IsWide(character.unicode()) ? 2 : 1;
    return width;
}

void ColumnWidth::fit(int characters)
{
    m_widest = std::max(m_widest, characters);
}

int ColumnWidth::characters() const
{
    return std::min(m_widest + 2, WidestColumn);
}

} // namespace excel
