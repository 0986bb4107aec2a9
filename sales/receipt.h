#pragma once

#include <QImage>
#include <QPageSize>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

// The font of the receipt printer's canvas.
struct ReceiptFont {
    QString Family = QStringLiteral("黑体");
    // In points.
    int Size = 9;
    bool Bold = false;

    bool operator==(const ReceiptFont &) const = default;
};

// One drawn text: the top left corner of its cell, in dots of the receipt printer.
struct ReceiptText {
    QString Text;
    ReceiptFont Font;
    QPoint Position;
};

// A receipt composed but not printed yet: what the printer will be told, step by step, in
// the units of a 203-dpi receipt printer. Composing happens inside the caller's
// transaction; dropping the object drops the receipt, printing replays it.
class Receipt {
public:
    static constexpr int DotsPerInch = 203;
    // Where every receipt's title line is drawn.
    static constexpr int FirstLineY = 230;
    // Width of the paper in tenths of a millimetre.
    static constexpr int PaperWidth = 550;

    // The line at which the next text is drawn; each line operation advances it.
    int ReceiptPrintY = FirstLineY;

    // The font of the following lines.
    void SetFont(const ReceiptFont &font) { m_font = font; }
    const ReceiptFont &font() const { return m_font; }

    // Draws the text at (0, ReceiptPrintY) and advances by step; an empty text only
    // advances.
    void PrintLine(const QString &text, int step);
    // The title, cut at 20 characters, shorter ones led by (17 - length) / 4 spaces.
    void PrintReceiptTitle(const QString &title, int step);
    // Up to 30 characters on one line; a longer text breaks once after its 30th.
    void PrintWrapped(const QString &text, int step);

    // Paper in tenths of a millimetre; either value 0 asks for fanfold paper instead.
    void SetReceiptPaperSize(int width, int length);
    int paperWidth() const { return m_paperWidth; }
    int paperLength() const { return m_paperLength; }
    QPageSize pageSize() const;

    // 0 or less prints one copy.
    void SetCopies(int copies) { m_copies = copies; }
    int copies() const { return m_copies < 1 ? 1 : m_copies; }

    // The logo drawn in its own size, one pixel a dot.
    void DrawLogo(const QImage &logo, const QPoint &position);
    const QImage &logo() const { return m_logo; }
    QPoint logoPosition() const { return m_logoPosition; }

    const std::vector<ReceiptText> &texts() const { return m_texts; }
    // The drawn texts alone, in order.
    QStringList lines() const;

private:
    ReceiptFont m_font;
    std::vector<ReceiptText> m_texts;
    int m_paperWidth = 0;
    int m_paperLength = 0;
    int m_copies = 1;
    QImage m_logo;
    QPoint m_logoPosition;
};
