/*
 * Tests label printing from the goods editor by inspecting the PDF each print writes, using the
 * pdfinfo, pdftoppm and zbarimg tools. The fixture registers a label printer whose output goes to
 * a PDF file, sets the label size, and adds goods with a 12-digit bar code. printLabel opens the
 * editor on those goods and clicks its print button. The tests check page size, page count and
 * that the rendered bar code scans as the code plus its check digit. They also check that each
 * refusal shows exactly one message and writes no file, and that an empty bar code does nothing.
 */
#include "platform/printing/pdf_printers.h"
#include "sales/ean13.h"
#include "sales/goods_label_printing.h"
#include "tests/sales/goods_editor_fixture.h"
#include "tests/support/tool_output.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

const QString LabelPrinter = QStringLiteral("条码机");
// Twelve digits. A scan returns thirteen, with the check digit added.
const QString Code = QStringLiteral("690000100042");

} // namespace

// A goods with a 12-digit bar code in the editor, and a label printer that prints to PDF.
class GoodsLabelsTest : public GoodsEditorFixture {
protected:
    void SetUp() override
    {
        GoodsEditorFixture::SetUp();
        m_pdf = homePath(QStringLiteral("label.pdf"));
        // Jobs sent to this printer name are written to m_pdf.
        m_printers.addPrinter(LabelPrinter, m_pdf);
        PrinterSettingValues &settings = MainWindowState.PrinterSettings;
        settings.LabelPrinterName = LabelPrinter;
        // The expected page is 100 × 25 mm, so these values are in tenths of a millimetre: 1000
        // gives 100 mm.
        settings.LabelWidth = QStringLiteral("1000");
        settings.LabelHeight = QStringLiteral("250");
        m_goodsId = addGoods(QStringLiteral("可乐"), QStringLiteral("K1"), Code);
    }

    // Prints through the editor's button on the goods.
    void printLabel()
    {
        TTFmsptManager editor;
        editor.prepareChange(m_goodsId, false);
        editor.show();
        click(editor.printLabelButton);
    }

    // Reads "Pages: N" from pdfinfo and returns 0 when no count is found, as for a missing file.
    int pages() const
    {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                .match(RunTool(QStringLiteral("pdfinfo"), {m_pdf}));
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }

    printing::PdfPrinters m_printers;
    QString m_pdf;
    int m_goodsId = 0;
};

TEST_F(GoodsLabelsTest, BothScalesPrintALabelThatScansAsTheCode)
{
    for (const QString &scale : {QStringLiteral("1"), QStringLiteral("2")}) {
        // Removing the file first makes each scale's checks read only its own output.
        QFile::remove(m_pdf);
        MainWindowState.PrinterSettings.LabelPrintMode = scale;
        m_dialogs.clear();
        printLabel();
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("条码打印完成！"));

        const QString info = RunTool(QStringLiteral("pdfinfo"), {m_pdf});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        // The PDF page is a whole number of points: within half a point (0.18 mm).
        EXPECT_NEAR(size.captured(1).toDouble() * 25.4 / 72, 100.0, 0.18);
        EXPECT_NEAR(size.captured(2).toDouble() * 25.4 / 72, 25.0, 0.18);
        EXPECT_EQ(pages(), 1);

        const QString prefix = homePath(QStringLiteral("label") + scale);
        // -singlefile writes prefix.png without a page suffix, which is the name zbarimg reads.
        RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("812"),
                                             QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                             m_pdf, prefix});
        const QString scanned =
            RunTool(QStringLiteral("zbarimg"),
                    {QStringLiteral("--raw"), QStringLiteral("-q"), prefix + QStringLiteral(".png")});
        // --raw prints just the decoded digits; trimmed() drops the newline.
        EXPECT_EQ(scanned.trimmed(), Code + Ean13CheckDigit(Code)) << scale.toStdString();
        const QString kept =
            QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/goods_label_scale%1.png").arg(scale);
        // QFile::copy does not overwrite, so the old copy is removed first.
        QFile::remove(kept);
        QFile::copy(prefix + QStringLiteral(".png"), kept);
    }
}

TEST_F(GoodsLabelsTest, CopiesPrintAsPages)
{
    // Two copies come out as two pages of one PDF.
    MainWindowState.SystemOptions.LabelCopies = 2;
    printLabel();
    EXPECT_EQ(pages(), 2);
}

TEST_F(GoodsLabelsTest, RefusalsStartNoJob)
{
    struct Case {
        const char *name;
        QString printer;
        QString scale;
        QString prefix;
        QString message;
    };
    const Case cases[] = {
        {"scale 3", LabelPrinter, QStringLiteral("3"), QStringLiteral("690"),
         QStringLiteral("条码设置错误，请联系我们！")},
        {"no printer", QString(), QStringLiteral("1"), QStringLiteral("690"),
         QStringLiteral("条码打印机没有设置，请先设置条码打印机！")},
        {"no prefix", LabelPrinter, QStringLiteral("1"), QString(),
         QStringLiteral("条码打印机没有设置，请先设置条码打印机！")},
        {"unknown printer", QStringLiteral("别的打印机"), QStringLiteral("1"), QStringLiteral("690"),
         QStringLiteral("打印机不存在，请检测打印机是否开启！")},
        // A printer that cannot print is no success.
        {"failing printer", QStringLiteral("坏打印机"), QStringLiteral("1"), QStringLiteral("690"),
         QStringLiteral("条码打印失败！")},
    };
    // Its output folder does not exist, so this printer cannot write its file.
    m_printers.addPrinter(QStringLiteral("坏打印机"), homePath(QStringLiteral("missing/label.pdf")));
    for (const Case &test : cases) {
        PrinterSettingValues &settings = MainWindowState.PrinterSettings;
        settings.LabelPrinterName = test.printer;
        settings.LabelPrintMode = test.scale;
        // An empty country prefix is refused with the same message as a missing printer.
        settings.CountryPrefix = test.prefix;
        m_dialogs.clear();
        printLabel();
        // Exactly one message per case, and no file at m_pdf.
        EXPECT_EQ(m_dialogs.texts(), QStringList{test.message}) << test.name;
        EXPECT_FALSE(QFile::exists(m_pdf)) << test.name;
    }
}

TEST_F(GoodsLabelsTest, AnEmptyBarcodePrintsNothing)
{
    TTFmsptManager editor;
    // New goods with no bar code: no message is shown and nothing is printed.
    openToAdd(editor);
    click(editor.printLabelButton);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_FALSE(QFile::exists(m_pdf));
}
