/*
 * Turns a composed receipt into printed pages. PrintReceipt uses the printer name and the window's
 * print box to decide whether to print, looks the printer up, and hands it to ReplayReceipt.
 * ReplayReceipt sets a margin-free page of the receipt's size, arranges the copies and paints the
 * logo and texts through drawReceipt. Receipt coordinates are in receipt dots, so the painter is
 * scaled from Receipt::DotsPerInch to the printer's resolution before any drawing.
 * PrintReceiptAfterCommit wraps PrintReceipt with a message for the two failure results.
 */
#include "sales/receipt_printing.h"

#include "platform/printing/printers.h"
#include "platform/vcl/dialogs.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace {

constexpr double PointsPerInch = 72.0;

// Chinese font names of the receipts mapped to the CJK font the machine has.
void addFontSubstitutions()
{
    // The static initializer runs once per process, so the substitution is registered on the first
    // replay only; later calls only touch the flag.
    static const bool added = [] {
        QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("WenQuanYi Micro Hei"));
        return true;
    }();
    Q_UNUSED(added);
}

// A font sized in printer dots, as the receipt printer's canvas sizes its points.
QFont dotsFont(const ReceiptFont &font)
{
    QFont result(font.Family);
    // Points become receipt dots: Size × DotsPerInch / 72, rounded. The painter's scale later maps
    // those dots to printer pixels.
    result.setPixelSize(qRound(font.Size * Receipt::DotsPerInch / PointsPerInch));
    result.setBold(font.Bold);
    return result;
}

void drawReceipt(QPainter &painter, const Receipt &receipt)
{
    // A receipt without a logo draws only its texts.
    if (!receipt.logo().isNull())
        painter.drawImage(receipt.logoPosition(), receipt.logo());
    painter.setPen(Qt::black);
    for (const ReceiptText &text : receipt.texts()) {
        painter.setFont(dotsFont(text.Font));
        // A position is the top of the text cell; Qt draws from the baseline.
        const double ascent = QFontMetricsF(painter.font()).ascent();
        painter.drawText(QPointF(text.Position.x(), text.Position.y() + ascent), text.Text);
    }
}

} // namespace

bool ReplayReceipt(const Receipt &receipt, QPrinter &printer)
{
    addFontSubstitutions();
    printer.setFullPage(true);
    // Full page with empty margins makes receipt positions count from the paper's edge instead of
    // from a printable area.
    printer.setPageLayout(QPageLayout(receipt.pageSize(), QPageLayout::Portrait, QMarginsF()));
    int pages = 1;
    // A printer that makes copies itself gets the count. Otherwise each copy is drawn as its own
    // page: 3 copies give copy count 1 and 3 pages.
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(receipt.copies());
    } else {
        printer.setCopyCount(1);
        pages = receipt.copies();
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Printer pixels per receipt dot; every position and font size after this is in receipt dots.
    const double scale = printer.resolution() / double(Receipt::DotsPerInch);
    painter.scale(scale, scale);
    for (int page = 0; page < pages; ++page) {
        // The painter is ended before returning false, so the job is closed on a failed page
        // break.
        if (page > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        drawReceipt(painter, receipt);
    }
    // end() reports whether the job finished, and that becomes the result.
    return painter.end();
}

ReceiptPrintResult PrintReceipt(const Receipt &receipt, const QString &printerName,
                                QAbstractButton *printBox)
{
    // A blank printer name clears a ticked box and prints nothing.
    if (printerName.trimmed().isEmpty()) {
        if (printBox)
            printBox->setChecked(false);
        return ReceiptPrintResult::NotPrinted;
    }
    // Without a box, the receipt prints whenever a printer name is set.
    if (printBox && !printBox->isChecked())
        return ReceiptPrintResult::NotPrinted;
    // The printer is owned here and destroyed on return, after ReplayReceipt has ended the job.
    const std::unique_ptr<QPrinter> printer = printing::PrinterByName(printerName);
    if (!printer)
        return ReceiptPrintResult::UnknownPrinter;
    return ReplayReceipt(receipt, *printer) ? ReceiptPrintResult::Printed
                                            : ReceiptPrintResult::PrinterFailed;
}

bool PrintReceiptAfterCommit(const Receipt &receipt, const QString &printerName,
                             QAbstractButton *printBox)
{
    const ReceiptPrintResult result = PrintReceipt(receipt, printerName, printBox);
    // NotPrinted is not a failure: it returns true with no message.
    if (result == ReceiptPrintResult::UnknownPrinter
        || result == ReceiptPrintResult::PrinterFailed) {
        vcl::ShowMessage(ReceiptPrintErrorText);
        return false;
    }
    return true;
}
