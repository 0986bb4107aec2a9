/*
 * Prints a composed recharge receipt to a named printer that `PdfPrinters` turns into a PDF file,
 * then checks that file with the pdfinfo, pdftotext and pdftoppm tools run through `RunTool`.
 * `SetUp` writes the layout files and the logo under images/ before any test calls
 * `composeRecharge`, because `ReadReceiptLayout` reads them from the home folder at compose time.
 * A printer exists only while its `PdfPrinters` object lives, so each test or case builds its own.
 * The last two tests cover the result codes of `PrintReceipt`, what happens to the print check
 * box, and the error dialog that `PrintReceiptAfterCommit` shows.
 */
#include "tests/sales/receipt_fixture.h"

#include "core/gbk_text.h"
#include "platform/printing/pdf_printers.h"
#include "sales/receipt_frame.h"
#include "sales/receipt_printing.h"
#include "tests/support/tool_output.h"

#include <QCheckBox>
#include <QRegularExpression>

namespace {

// The one printer name each test registers and prints to; the same text is also what the cases
// compare unknown names against.
const QString PrinterName = QStringLiteral("收银小票机");

// True when the texts occur in the page text in this order.
bool inOrder(const QString &text, const QStringList &parts)
{
    // Each part is searched only after the end of the previous match. Unlike `MissingInOrder`,
    // blanks are not removed, so a part must match the page text exactly, though it may be a
    // substring of a longer line.
    qsizetype from = 0;
    for (const QString &part : parts) {
        from = text.indexOf(part, from);
        if (from < 0)
            return false;
        // Moving past the match means a part listed twice must occur twice, as the two-copy test
        // needs for the closing text.
        from += part.size();
    }
    return true;
}

} // namespace

class ReceiptPrintingTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        m_pdf = homePath(QStringLiteral("receipt.pdf"));
        // The title and contact files are GBK-encoded while the closing file below is UTF-8, so
        // one receipt uses both encodings the layout reader accepts.
        writeImagesFile(QStringLiteral("tit.ini"), *EncodeGbk(QStringLiteral("好邻居便利店")));
        writeImagesFile(QStringLiteral("lxfs.ini"),
                        *EncodeGbk(QStringLiteral("地址：长安街1号\r\n电话：010-12345678\r\n")));
        writeImagesFile(QStringLiteral("endstr.ini"), QStringLiteral("谢谢惠顾，欢迎再来").toUtf8());
        // A solid black 120 by 60 logo; the logo test looks for exactly this dark block on the
        // rendered page.
        QImage logo(120, 60, QImage::Format_RGB32);
        logo.fill(Qt::black);
        ASSERT_TRUE(logo.save(homePath(QStringLiteral("images/printlogo.bmp")), "BMP"));
        // With the box clear, `PrintReceipt` returns `NotPrinted` (see the "box clear" case), so
        // the printing tests start ticked.
        m_box.setChecked(true);
    }

    Receipt composeRecharge(int copies) const
    {
        ReceiptFrame frame;
        frame.Copies = copies;
        // In tenths of a millimetre: 1560 gives the 156 mm page height checked below, and the
        // width stays at the 550 default, which is 55 mm.
        frame.PaperLength = 1560;
        // The spaces are drawn as given; the page check still finds the name because it looks for
        // a substring.
        frame.NameLine = QStringLiteral("     会员充值凭证 ");
        // A fixed time makes the date line predictable: "日期：2026-12-12 09:30:05".
        frame.Date = QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5));
        // `ComposeReceipt` calls this with its receipt after the name line and before the date.
        // The 30 is how far each line moves `ReceiptPrintY`.
        frame.Body = [](Receipt &receipt) {
            receipt.PrintLine(QStringLiteral("会员卡号：1001"), 30);
            receipt.PrintLine(QStringLiteral("充值金额：100.00"), 30);
            receipt.PrintLine(QStringLiteral("-------------------------------"), 30);
        };
        return ComposeReceipt(ReadReceiptLayout(homePath()), frame);
    }

    QString m_pdf;
    QCheckBox m_box;
};

TEST_F(ReceiptPrintingTest, PrintsTheReceiptOnFiftyFiveMillimetrePaper)
{
    printing::PdfPrinters printers;
    printers.addPrinter(PrinterName, m_pdf);
    ASSERT_EQ(PrintReceipt(composeRecharge(1), PrinterName, &m_box), ReceiptPrintResult::Printed);

    const QString info = RunTool(QStringLiteral("pdfinfo"), {m_pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    // PDF sizes are in points, so points × 25.4 / 72 gives millimetres; 55 mm is about 155.9 pts.
    EXPECT_NEAR(size.captured(1).toDouble() * 25.4 / 72, 55.0, 0.1);
    EXPECT_NEAR(size.captured(2).toDouble() * 25.4 / 72, 156.0, 0.1);

    const QString text = RunTool(QStringLiteral("pdftotext"), {m_pdf, QStringLiteral("-")});
    EXPECT_TRUE(inOrder(text, {QStringLiteral("好邻居便利店"), QStringLiteral("会员充值凭证"),
                               QStringLiteral("会员卡号：1001"), QStringLiteral("充值金额：100.00"),
                               QStringLiteral("日期：2026-12-12 09:30:05"),
                               QStringLiteral("地址：长安街1号"), QStringLiteral("电话：010-12345678"),
                               QStringLiteral("谢谢惠顾，欢迎再来")}))
        << text.toStdString();
}

TEST_F(ReceiptPrintingTest, LogoSitsAtItsPlaceInPrinterDots)
{
    printing::PdfPrinters printers;
    printers.addPrinter(PrinterName, m_pdf);
    ASSERT_EQ(PrintReceipt(composeRecharge(1), PrinterName, &m_box), ReceiptPrintResult::Printed);

    const QString prefix = homePath(QStringLiteral("page"));
    // At 203 dpi one pixel is one printer dot: 55 mm / 25.4 × 203 ≈ 439.6, hence the 440-pixel
    // width. `-singlefile` writes prefix.png without a page-number suffix.
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("203"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), m_pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 440, 1);
    // The logo covers dots 10 to 129 across and 10 to 69 down; around it the paper is white.
    EXPECT_LT(qGray(page.pixel(15, 15)), 64);
    EXPECT_LT(qGray(page.pixel(125, 65)), 64);
    EXPECT_GT(qGray(page.pixel(5, 5)), 192);
    EXPECT_GT(qGray(page.pixel(135, 75)), 192);
}

TEST_F(ReceiptPrintingTest, TwoCopiesPrintTheReceiptTwice)
{
    printing::PdfPrinters printers;
    printers.addPrinter(PrinterName, m_pdf);
    ASSERT_EQ(PrintReceipt(composeRecharge(2), PrinterName, &m_box), ReceiptPrintResult::Printed);

    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {m_pdf}).contains(
        QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    const QString text = RunTool(QStringLiteral("pdftotext"), {m_pdf, QStringLiteral("-")});
    // Each copy is a whole receipt on its own page, title included.
    EXPECT_EQ(text.count(QStringLiteral("好邻居便利店")), 2);
    // Closing text of copy one, then the title and closing text of copy two.
    EXPECT_TRUE(inOrder(text, {QStringLiteral("谢谢惠顾"), QStringLiteral("好邻居便利店"),
                               QStringLiteral("谢谢惠顾")}));
}

TEST_F(ReceiptPrintingTest, PrinterCases)
{
    struct Case {
        const char *name;
        QString printerName;
        bool machineHasPrinter;
        bool ticked;
        ReceiptPrintResult result;
        bool tickedAfter;
    };
    const std::vector<Case> cases = {
        {"no printer name", QStringLiteral("  "), true, true, ReceiptPrintResult::NotPrinted, false},
        {"box clear", PrinterName, true, false, ReceiptPrintResult::NotPrinted, false},
        {"unknown name", QStringLiteral("别的打印机"), true, true,
         ReceiptPrintResult::UnknownPrinter, true},
        {"no printer at all", PrinterName, false, true, ReceiptPrintResult::UnknownPrinter, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        printing::PdfPrinters printers;
        if (test.machineHasPrinter)
            printers.addPrinter(PrinterName, m_pdf);
        m_box.setChecked(test.ticked);
        // Cleared so each case compares only the dialogs its own calls raised.
        m_dialogs.clear();
        EXPECT_EQ(PrintReceipt(composeRecharge(1), test.printerName, &m_box), test.result);
        EXPECT_EQ(m_box.isChecked(), test.tickedAfter);
        // None of the cases may produce output, including the ones that end in `NotPrinted`.
        EXPECT_FALSE(QFile::exists(m_pdf));

        // The first call may have cleared the box, so it is set again before the after-commit
        // variant runs.
        m_box.setChecked(test.ticked);
        const bool failed = test.result == ReceiptPrintResult::UnknownPrinter;
        // The after-commit call returns false and shows `ReceiptPrintErrorText` only for an
        // unknown printer; a `NotPrinted` outcome returns true with no dialog.
        EXPECT_EQ(PrintReceiptAfterCommit(composeRecharge(1), test.printerName, &m_box), !failed);
        EXPECT_EQ(m_dialogs.texts(), failed ? QStringList{ReceiptPrintErrorText} : QStringList());
    }
}

TEST_F(ReceiptPrintingTest, PrinterThatCannotWriteIsAFailure)
{
    printing::PdfPrinters printers;
    // The output path lies in a folder that does not exist, so writing the PDF fails and the
    // result is `PrinterFailed`, not `UnknownPrinter`.
    printers.addPrinter(PrinterName, homePath(QStringLiteral("missing/folder/receipt.pdf")));
    EXPECT_EQ(PrintReceipt(composeRecharge(1), PrinterName, &m_box),
              ReceiptPrintResult::PrinterFailed);
    EXPECT_FALSE(PrintReceiptAfterCommit(composeRecharge(1), PrinterName, &m_box));
    EXPECT_EQ(m_dialogs.lastText(), ReceiptPrintErrorText);
}
