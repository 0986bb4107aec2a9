// The goods editor's numbers and bar code: automatic number and code, pictures, labels.
#include "sales/TTFmsptManager.h"

#include "core/main_window_state.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "platform/vcl/dialogs.h"
#include "sales/ean13.h"
#include "sales/goods_label_printing.h"
#include "sales/goods_store.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace {

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
}

} // namespace

bool TTFmsptManager::drawBarcodePictures(const QString &code)
{
    // m_pictures is filled for the label print mode in the printer settings, and it is what
    // barcodePictures() hands out. On failure the label keeps its previous picture.
    if (!DrawGoodsBarcodePictures(code, MainWindowState.PrinterSettings.LabelPrintMode,
                                  m_pictures))
        return false;
    barcodePicture->setPixmap(QPixmap::fromImage(m_pictures.small));
    return true;
}

void TTFmsptManager::autoNumberButtonClick()
{
    if (!dmSMS)
        return;
    try {
        // On a database error the message is shown and the number field is left unchanged.
        sbhEdit->setText(AutomaticGoodsNumber(*dmSMS));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TTFmsptManager::autoBarcodeButtonClick()
{
    if (!dmSMS)
        return;
    int lastId = 0;
    try {
        lastId = LastGoodsId(*dmSMS);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    const PrinterSettingValues &settings = MainWindowState.PrinterSettings;
    // The code comes from the last goods ID plus the country prefix and company code in the
    // printer settings.
    const QString code = AutomaticBarcodeCode(lastId, settings.CountryPrefix, settings.CompanyCode);
    // A code of other than 12 digits has no EAN-13 symbol: nothing is filled.
    if (!IsTwelveDigits(code)) {
        vcl::ShowMessage(QStringLiteral("输入的不是12位数字！"));
        return;
    }
    // The field is set only after the pictures are drawn, so a drawing failure leaves the old
    // barcode in place; the check digit makes the stored code 13 characters.
    if (!drawBarcodePictures(code))
        return;
    txmEdit->setText(code + Ean13CheckDigit(code));
}

void TTFmsptManager::txmEditChange()
{
    const QString code = txmEdit->text();
    // Any other length leaves the previous picture, so partly typed codes do not clear it.
    if (code.size() != 12 && code.size() != 13)
        return;
    if (DrawSmallBarcode(code, m_pictures.small))
        barcodePicture->setPixmap(QPixmap::fromImage(m_pictures.small));
}

void TTFmsptManager::checkBarcodeButtonClick()
{
    const QString barcode = txmEdit->text();
    if (barcode.isEmpty() || !dmSMS)
        return;
    try {
        // Passing no ID means no goods is left out, so every stored goods counts as a possible
        // duplicate.
        notice(GoodsBarcodeTaken(*dmSMS, barcode, std::nullopt)
                   ? QStringLiteral("条形码重复，请重设置。")
                   : QStringLiteral("该条形码可以使用。"));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TTFmsptManager::printLabelButtonClick()
{
    const QString barcode = txmEdit->text();
    if (barcode.isEmpty())
        return;
    // The picture is refreshed unless the code was rejected as BadCode.
    if (PrintGoodsLabel(barcode, MainWindowState.PrinterSettings,
                        MainWindowState.SystemOptions.LabelCopies, m_pictures)
        != LabelPrintResult::BadCode)
        barcodePicture->setPixmap(QPixmap::fromImage(m_pictures.small));
}
