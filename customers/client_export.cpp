/*
 * Asks for a target file and adds ".xlsx" when its suffix differs, then has dmSMS write the
 * members. A progress window shows the start and step callbacks that dmSMS calls during the
 * export. The result is then reported in a message box.
 */
#include "customers/client_export.h"

#include "data/TdmSMS.h"
#include "platform/vcl/TFmProgress.h"
#include "platform/vcl/dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

bool ExportClientsToExcel(QWidget *owner)
{
    // Without the data module, no dialog is shown and the function returns false.
    if (!dmSMS)
        return false;
    QString fileName = vcl::SaveFileName(QStringLiteral("导出会员到Excel"),
                                         QStringLiteral("会员资料.xlsx"),
                                         QStringLiteral("Excel 工作簿 (*.xlsx)"));
    // A blank name counts as cancelled: false, with no message.
    if (fileName.trimmed().isEmpty())
        return false;
    // The suffix is compared without case, so "会员.XLSX" is kept as is, while "会员.csv" becomes
    // "会员.csv.xlsx".
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        fileName += QStringLiteral(".xlsx");

    QString error;
    bool saved = false;
    {
        // The progress window lives only inside this block, so it is destroyed before either
        // message box appears.
        TFmProgress progress(owner);
        ExportProgress report;
        // dmSMS calls this once with the hint and the step count before it sends any steps.
        report.start = [&progress](const QString &hint, int maximum) {
            progress.lblHint->setText(hint);
            progress.ProgressBar->setMaximum(maximum);
            progress.show();
        };
        report.step = [&progress](int position) {
            progress.ProgressBar->setValue(position);
            // The window repaints; clicks and keys wait until the export is done.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        saved = dmSMS->ExportClientsToExcel(fileName, report, &error);
    }
    if (!saved) {
        vcl::MessageBox(QStringLiteral("保存失败：") + error, vcl::CaptionError,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return false;
    }
    // Shown only when dmSMS reported the file as saved.
    vcl::MessageBox(QStringLiteral("保存成功，请手动打开！"), vcl::CaptionNotice);
    return true;
}
