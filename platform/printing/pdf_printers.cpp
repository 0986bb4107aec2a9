/*
 * Keeps a list of printer names, each paired with a PDF file name, and registers itself as the
 * printer catalog from construction until destruction; opening a listed name gives a
 * high-resolution QPrinter that writes that file.
 */
#include "platform/printing/pdf_printers.h"

#include <QPrinter>

namespace printing {

PdfPrinters::PdfPrinters()
{
    setPrinterCatalog(this);
}

PdfPrinters::~PdfPrinters()
{
    setPrinterCatalog(nullptr);
}

void PdfPrinters::addPrinter(const QString &name, const QString &pdfFileName)
{
    // Names are not checked for duplicates, and openPrinter takes the first pair that matches.
    m_printers.append({name, pdfFileName});
}

QStringList PdfPrinters::printerNames() const
{
    QStringList names;
    for (const auto &printer : m_printers)
        names.append(printer.first);
    return names;
}

std::unique_ptr<QPrinter> PdfPrinters::openPrinter(const QString &name) const
{
    for (const auto &printer : m_printers) {
        if (printer.first != name)
            continue;
        auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
        pdf->setOutputFormat(QPrinter::PdfFormat);
        pdf->setOutputFileName(printer.second);
        pdf->setDocName(name);
        return pdf;
    }
    // An unknown name, or any name while the list is empty, gives null.
    return nullptr;
}

} // namespace printing
