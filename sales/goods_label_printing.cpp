/*
 * Prints one goods bar-code label, and every outcome except BadCode is announced here in a notice.
 * The settings are checked in order: the label printer, prefix and company code must be set, and
 * the printer must be present. Then the pictures are redrawn from the code, and a Receipt of the
 * label size and copies gets the picture chosen by LabelPrintMode. PrintReceipt's result is then
 * mapped to a LabelPrintResult.
 */
#include "sales/goods_label_printing.h"

#include "platform/printing/printers.h"
#include "platform/vcl/dialogs.h"
#include "sales/receipt.h"
#include "sales/receipt_printing.h"

namespace {

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
}

LabelPrintResult told(LabelPrintResult result, const QString &text)
{
    notice(text);
    return result;
}

} // namespace

LabelPrintResult PrintGoodsLabel(const QString &code, const PrinterSettingValues &settings,
                                 int copies, GoodsBarcodePictures &pictures)
{
    if (settings.LabelPrinterName.isEmpty() || settings.CountryPrefix.isEmpty()
        || settings.CompanyCode.isEmpty())
        return told(LabelPrintResult::NotSetUp,
                    QStringLiteral("条码打印机没有设置，请先设置条码打印机！"));
    if (!printing::PrinterNames().contains(settings.LabelPrinterName))
        return told(LabelPrintResult::UnknownPrinter,
                    QStringLiteral("打印机不存在，请检测打印机是否开启！"));
    // A code shorter than 12 characters: the drawing has said so.
    if (!DrawGoodsBarcodePictures(code, settings.LabelPrintMode, pictures))
        return LabelPrintResult::BadCode;

    Receipt label;
    // Width and height are trimmed before toInt; a non-numeric text gives 0.
    label.SetReceiptPaperSize(settings.LabelWidth.trimmed().toInt(),
                              settings.LabelHeight.trimmed().toInt());
    label.SetCopies(copies);
    const QString scale = settings.LabelPrintMode.trimmed();
    // The mode is compared after trimming, so " 2" selects the print picture. Any other mode
    // returns before a job starts, although the pictures have already been redrawn.
    if (scale == QLatin1String("1"))
        label.DrawLogo(pictures.small, QPoint(0, 0));
    else if (scale == QLatin1String("2"))
        label.DrawLogo(pictures.print, QPoint(0, 0));
    else
        return told(LabelPrintResult::BadScale, QStringLiteral("条码设置错误，请联系我们！"));

    // PrintReceipt's own UnknownPrinter is mapped to the same result and message as the earlier
    // name check.
    const ReceiptPrintResult printed = PrintReceipt(label, settings.LabelPrinterName, nullptr);
    if (printed == ReceiptPrintResult::UnknownPrinter)
        return told(LabelPrintResult::UnknownPrinter,
                    QStringLiteral("打印机不存在，请检测打印机是否开启！"));
    if (printed != ReceiptPrintResult::Printed)
        return told(LabelPrintResult::Failed, QStringLiteral("条码打印失败！"));
    return told(LabelPrintResult::Printed, QStringLiteral("条码打印完成！"));
}
