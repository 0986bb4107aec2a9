#pragma once

#include <QStringView>

// How wide a worksheet column must be to show its texts whole.
namespace excel {

// The room a text takes in a worksheet column, in characters: a wide character (CJK, kana,
// Hangul, full-width forms) takes two, as does a character beyond the first plane.
int TextWidth(QStringView text);

// The width of a column, grown to the texts it is shown.
class ColumnWidth {
public:
    // Makes room for a text, or for a value shown in `characters`. A text of no more than
    // half as many characters as the widest so far takes no more room whatever they are, so
    // it is not measured.
    void fit(QStringView text)
    {
        if (2 * text.size() > m_widest)
            fit(TextWidth(text));
    }
    void fit(int characters);
    // The widest so far with a little room to spare, within the sheet's limit.
    int characters() const;

private:
    int m_widest = 0;
};

} // namespace excel
