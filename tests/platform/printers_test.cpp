/*
 * Checks printer lookup by name. An empty or unknown name gives no printer and is not listed.
 * While a PdfPrinters object lives, its added names are the only ones listed, and each lookup
 * gives a QPrinter writing PDF to the given file.
 */
#include "platform/printing/pdf_printers.h"

#include <QPrinter>

#include <gtest/gtest.h>

TEST(Printers, UnknownAndEmptyNamesGiveNoPrinter)
{
    for (const QString &name : {QString(), QStringLiteral("没有这台打印机-7f3a")}) {
        EXPECT_EQ(printing::PrinterByName(name), nullptr);
        EXPECT_FALSE(printing::PrinterNames().contains(name));
    }
}

TEST(Printers, InstalledPdfPrintersStandInUntilDestroyed)
{
    {
        printing::PdfPrinters printers;
        EXPECT_TRUE(printing::PrinterNames().isEmpty());
        printers.addPrinter(QStringLiteral("小票机"), QStringLiteral("/tmp/x/receipt.pdf"));
        EXPECT_EQ(printing::PrinterNames(), QStringList{QStringLiteral("小票机")});
        const std::unique_ptr<QPrinter> printer = printing::PrinterByName(QStringLiteral("小票机"));
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
        EXPECT_EQ(printer->outputFileName(), QStringLiteral("/tmp/x/receipt.pdf"));
        // A name is matched whole, so a prefix finds nothing.
        EXPECT_EQ(printing::PrinterByName(QStringLiteral("小票")), nullptr);
    }
    EXPECT_EQ(printing::PrinterByName(QStringLiteral("小票机")), nullptr);
}
