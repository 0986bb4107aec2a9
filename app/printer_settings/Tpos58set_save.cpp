// Saving the receipt settings and testing the card-reader ports.
#include "app/printer_settings/Tpos58set.h"

#include "app/system_options.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/member_card_reading.h"
#include "platform/vcl/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSpinBox>

namespace {

// Blank text passes, so an empty size is later saved as its default. Otherwise the trimmed text
// must be 1 to 6 digits: " 300 " passes, while "3000000", "-5" and "3.5" fail.
bool wholeNumberOrEmpty(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    return text.trimmed().isEmpty() || digits.match(text.trimmed()).hasMatch();
}

QString orDefault(const QString &text, const char *fallback)
{
    // Only truly empty text falls back. Callers trim the label sizes first, so spaces alone also
    // fall back.
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// The file under images/ holds exactly the text, in UTF-8.
bool writeImagesFile(const QString &fileName, const QString &text)
{
    // mkpath makes the images folder when it is missing.
    const QString folder = Session.AppPath + QStringLiteral("images");
    QSaveFile file(folder + u'/' + fileName);
    // QSaveFile replaces the file only on commit, so a write that fails anywhere in this chain
    // leaves the old file as it was.
    if (QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) &&
        file.write(text.toUtf8()) >= 0 && file.commit())
        return true;
    vcl::MessageBox(QStringLiteral("保存失败：无法写入 %1。").arg(file.fileName()),
                    vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
    return false;
}

// Writes the keys in order; tells the user and stops at the first that fails.
bool writeSystemKeys(const std::vector<std::pair<QString, QString>> &keys)
{
    // Keys written before a failure stay written. Callers update the in-memory values only after
    // the whole list succeeds.
    for (const auto &[key, value] : keys) {
        if (!WriteSystemValue(key, value)) {
            vcl::MessageBox(QStringLiteral("保存失败：无法写入 %1。").arg(SystemIniPath()),
                            vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
            return false;
        }
    }
    return true;
}

} // namespace

// The checks run in order and only the first refusal is shown. An empty company code passes here
// and is saved as "0001".
bool Tpos58set::fieldsValid()
{
    QString refusal;
    if (!wholeNumberOrEmpty(edtLabelWidth->text()))
        refusal = QStringLiteral("纸张宽度必须是整数！");
    else if (!wholeNumberOrEmpty(edtLabelHeight->text()))
        refusal = QStringLiteral("纸张高度必须是整数！");
    else if (edtCompanyCode->text().contains(QRegularExpression(QStringLiteral("[^0-9]"))))
        refusal = QStringLiteral("公司码只能是数字！");
    if (refusal.isEmpty())
        return true;
    vcl::MessageBox(refusal, vcl::CaptionNotice);
    return false;
}

// The files are written in this order, and the chain stops at the first file that fails.
bool Tpos58set::writeLayoutFiles()
{
    return writeImagesFile(QStringLiteral("lxfs.ini"), memContact->toPlainText()) &&
           writeImagesFile(QStringLiteral("tit.ini"), edtCompanyName->text()) &&
           writeImagesFile(QStringLiteral("endstr.ini"), memClosing->toPlainText());
}

// Each step below returns at its first failure and leaves the dialog open. Steps already done stay
// saved, and later steps are not tried.
void Tpos58set::btnSaveClick()
{
    if (!fieldsValid() || !writeLayoutFiles())
        return;
    // With no saver set, this step is skipped. A saver that returns false stops the save before
    // any key is written.
    if (m_saveReceiptPrinter && !m_saveReceiptPrinter(cbReceiptPrinter->currentText()))
        return;

    SystemOptionValues &options = MainWindowState.SystemOptions;
    // The port is stored as its index, 0 to 3, not as its name.
    if (!writeSystemKeys({{QStringLiteral("p1"), edtCountCardCopies->text()},
                          {QStringLiteral("p2"), edtRechargeCopies->text()},
                          {QStringLiteral("p3"), edtConsumptionCopies->text()},
                          {QStringLiteral("p4"), edtLabelCopies->text()},
                          {QStringLiteral("I1"), QString::number(cbReaderPort->currentIndex())}}))
        return;
    // The in-memory options change only after all five keys are written.
    options.CountCardCopies = edtCountCardCopies->value();
    options.RechargeCopies = edtRechargeCopies->value();
    options.ConsumptionCopies = edtConsumptionCopies->value();
    options.LabelCopies = edtLabelCopies->value();
    options.CardReaderPort = cbReaderPort->currentIndex();

    // Works on a copy, so MainWindowState.PrinterSettings stays as it was if a key fails to write.
    PrinterSettingValues label = MainWindowState.PrinterSettings;
    label.LabelPrinterName = cbLabelPrinter->currentText();
    label.CountryPrefix = orDefault(edtCountryPrefix->text(), "690");
    label.CompanyCode = orDefault(edtCompanyCode->text(), "0001");
    label.LabelWidth = orDefault(edtLabelWidth->text().trimmed(), "300");
    label.LabelHeight = orDefault(edtLabelHeight->text().trimmed(), "100");
    label.LabelPrintMode = cbBarScale->currentText();
    if (!writeSystemKeys({{QStringLiteral("print_name_tm"), label.LabelPrinterName},
                          {QStringLiteral("print_name_tmgm"), label.CountryPrefix},
                          {QStringLiteral("print_name_tmgsm"), label.CompanyCode},
                          {QStringLiteral("print_name_tmw"), label.LabelWidth},
                          {QStringLiteral("print_name_tmh"), label.LabelHeight},
                          {QStringLiteral("print_name_setp"), label.LabelPrintMode}}))
        return;
    MainWindowState.PrinterSettings = label;

    // Simple receipts are stored as 2 and full receipts as 1, matching the check that fillFields
    // makes.
    const int style = chkSimpleReceipt->isChecked() ? 2 : 1;
    if (!writeSystemKeys({{QStringLiteral("print_jhdyj"), QString::number(style)}}))
        return;
    MainWindowState.ReceiptStyle = style;
    // The default-print choice goes to a file rather than to the system keys, as "1" or "0".
    if (!writeImagesFile(QStringLiteral("xpdy.ini"),
                         chkDefaultPrint->isChecked() ? QStringLiteral("1") : QStringLiteral("0")))
        return;
    vcl::MessageBox(QStringLiteral("保存成功。"), vcl::CaptionNotice);
    // The operation is logged only while the data module exists.
    if (dmSMS)
        dmSMS->WriteOperationLog(QStringLiteral("设置小票打印。"));
    accept();
}

void Tpos58set::btnTestPortsClick()
{
    // Each probe result is one line of a single message.
    vcl::MessageBox(ProbeCardReaderPorts().join(u'\n'), vcl::CaptionNotice);
}
