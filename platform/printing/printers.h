#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

// The printers of the machine: CUPS through Qt, or a stand-in that tests install.
namespace printing {

class PrinterCatalog {
public:
    virtual ~PrinterCatalog() = default;
    // The names of the printers the machine lists.
    virtual QStringList printerNames() const = 0;
    // A printer for the named device; nullptr when no printer has that name.
    virtual std::unique_ptr<QPrinter> openPrinter(const QString &name) const = 0;
};

// The catalog in force; the real one asks CUPS.
PrinterCatalog &printers();
// Installs another catalog (tests); nullptr puts the real one back.
void setPrinterCatalog(PrinterCatalog *catalog);

QStringList PrinterNames();
std::unique_ptr<QPrinter> PrinterByName(const QString &name);

} // namespace printing
