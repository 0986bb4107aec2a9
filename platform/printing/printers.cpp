/*
 * Decides which printer catalog answers: a catalog installed through setPrinterCatalog when there
 * is one, otherwise a function-local catalog built on QPrinterInfo. PrinterNames and PrinterByName
 * both go through printers(), so an installed catalog replaces the real one for every caller.
 */
#include "platform/printing/printers.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace printing {
namespace {

class CupsPrinters final : public PrinterCatalog {
public:
    QStringList printerNames() const override { return QPrinterInfo::availablePrinterNames(); }

    std::unique_ptr<QPrinter> openPrinter(const QString &name) const override
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        // An empty name, or a name Qt does not know, gives nullptr rather than a printer built on
        // a null info.
        if (name.isEmpty() || info.isNull())
            return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
};

PrinterCatalog *g_catalog = nullptr;

} // namespace

PrinterCatalog &printers()
{
    static CupsPrinters cups;
    return g_catalog ? *g_catalog : cups;
}

void setPrinterCatalog(PrinterCatalog *catalog)
{
    g_catalog = catalog;
}

QStringList PrinterNames()
{
    return printers().printerNames();
}

std::unique_ptr<QPrinter> PrinterByName(const QString &name)
{
    return printers().openPrinter(name);
}

} // namespace printing
