#pragma once

#include "platform/printing/printers.h"

#include <QList>
#include <QPair>

namespace printing {

// Stand-in for the machine's printers: each installed name prints to its own PDF file.
// With no name installed the machine has no printer at all. Installs itself on
// construction and puts the real printers back when destroyed.
class PdfPrinters final : public PrinterCatalog {
public:
    PdfPrinters();
    ~PdfPrinters() override;
    PdfPrinters(const PdfPrinters &) = delete;
    PdfPrinters &operator=(const PdfPrinters &) = delete;

    void addPrinter(const QString &name, const QString &pdfFileName);

    QStringList printerNames() const override;
    std::unique_ptr<QPrinter> openPrinter(const QString &name) const override;

private:
    QList<QPair<QString, QString>> m_printers;
};

} // namespace printing
