/*
 * Builds receipts in a shared frame. ComposeReceipt sets copies, paper and logo, then draws the
 * title, the name line, the caller's body, the date, and the layout's contact and closing lines,
 * changing font between sections. The body callback runs with the 9-point font already set and
 * ReceiptPrintY where the frame left it, so it continues the same vertical flow.
 */
#include "sales/receipt_frame.h"

#include "core/datetime_text.h"

namespace {

const QPoint LogoPosition(10, 10);

// Each layout line wraps at 30 characters with 40-dot steps and is trimmed only when the frame
// asks.
void printLayoutLines(Receipt &receipt, const QStringList &lines, bool trim)
{
    for (const QString &line : lines)
        receipt.PrintWrapped(trim ? line.trimmed() : line, 40);
}

} // namespace

ReceiptFrame MakeReceiptFrame(int copies, int paperLength, const QString &nameLine,
                              const QDateTime &date)
{
    ReceiptFrame frame;
    frame.Copies = copies;
    frame.PaperLength = paperLength;
    frame.NameLine = nameLine;
    frame.Date = date;
    return frame;
}

void PrintMemberReceiptHead(Receipt &receipt, const QString &operatorName,
                            const QString &billNumber, const QString &cardNumber,
                            const QString &memberLabel)
{
    receipt.PrintLine(QStringLiteral("操作员：") + operatorName, 25);
    receipt.PrintLine(ReceiptRule, 25);
    receipt.PrintLine(QStringLiteral("单据编号：") + billNumber, 25);
    receipt.PrintLine(memberLabel + cardNumber, 25);
    receipt.PrintLine(ReceiptRule, 25);
}

Receipt ComposeReceipt(const ReceiptLayout &layout, const ReceiptFrame &frame)
{
    Receipt receipt;
    receipt.SetCopies(frame.Copies);
    // The width is always the fixed 55 mm; only the length comes from the frame, and a length of 0
    // gives fanfold paper.
    receipt.SetReceiptPaperSize(Receipt::PaperWidth, frame.PaperLength);
    if (!layout.Logo.isNull())
        receipt.DrawLogo(layout.Logo, LogoPosition);

    receipt.SetFont({QStringLiteral("黑体"), 16, true});
    receipt.ReceiptPrintY = Receipt::FirstLineY;
    receipt.PrintReceiptTitle(layout.Title, 40);

    receipt.SetFont({QStringLiteral("黑体"), 12, true});
    // Three empty 40-dot steps leave a 120-dot gap under the title before the name line.
    for (int line = 0; line < 3; ++line)
        receipt.PrintLine(QString(), 40);
    receipt.PrintLine(frame.NameLine, 35);

    receipt.SetFont({QStringLiteral("黑体"), 9, false});
    receipt.PrintLine(QString(), 25);
    // A frame without a body still gets its head and tail.
    if (frame.Body)
        frame.Body(receipt);

    // Two empty 40-dot steps separate the body from the date.
    receipt.PrintLine(QString(), 40);
    receipt.PrintLine(QString(), 40);
    receipt.PrintLine(QStringLiteral("日期：") + datetime::DateTimeText(frame.Date), 40);
    printLayoutLines(receipt, layout.ContactLines, frame.TrimLayoutLines);
    receipt.PrintLine(QString(), 40);
    printLayoutLines(receipt, layout.ClosingLines, frame.TrimLayoutLines);
    return receipt;
}
