/*
 * The Receipt recorder. Line operations store a text entry at the current ReceiptPrintY in the
 * current font and then advance it. The paper, copies and logo setters only store values for the
 * printer to read back later.
 */
#include "sales/receipt.h"

#include <QSizeF>
#include <QStringList>

namespace {

constexpr qsizetype TitleLength = 20;
constexpr qsizetype WrapLength = 30;

} // namespace

void Receipt::PrintLine(const QString &text, int step)
{
    if (!text.isEmpty())
        m_texts.push_back({text, m_font, QPoint(0, ReceiptPrintY)});
    ReceiptPrintY += step;
}

void Receipt::PrintReceiptTitle(const QString &title, int step)
{
    if (title.size() > TitleLength) {
        PrintLine(title.left(TitleLength), step);
        return;
    }
    // A 9-character title gets (17 - 9) / 4 = 2 leading spaces; from 14 characters on, the
    // quotient is 0 and no spaces are added.
    const qsizetype spaces = (17 - title.size()) / 4;
    PrintLine(QString(spaces > 0 ? spaces : 0, u' ') + title, step);
}

void Receipt::PrintWrapped(const QString &text, int step)
{
    if (text.size() <= WrapLength) {
        PrintLine(text, step);
        return;
    }
    PrintLine(text.left(WrapLength), step);
    // Everything after the 30th character goes on one more line without further wrapping, so a
    // 70-character text prints as 30 and then 40.
    PrintLine(text.mid(WrapLength), step);
}

void Receipt::SetReceiptPaperSize(int width, int length)
{
    m_paperWidth = width;
    m_paperLength = length;
}

QPageSize Receipt::pageSize() const
{
    if (m_paperWidth == 0 || m_paperLength == 0)
        return QPageSize(QPageSize::FanFoldUS);
    // Converts tenths of a millimetre to millimetres (550 becomes 55 mm); ExactMatch keeps the
    // size from being snapped to a standard page.
    return QPageSize(QSizeF(m_paperWidth / 10.0, m_paperLength / 10.0), QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
}

void Receipt::DrawLogo(const QImage &logo, const QPoint &position)
{
    m_logo = logo;
    m_logoPosition = position;
}

QStringList Receipt::lines() const
{
    QStringList lines;
    for (const ReceiptText &text : m_texts)
        lines.append(text.Text);
    return lines;
}
