/*
 * Imports numbers from a text file, the clipboard or an Excel sheet into the list named by
 * MainWindowState.ImportTargetList. Each import looks that list up by kind and returns when no
 * list of that kind is registered. The Excel path opens the workbook under a busy indicator. It
 * then lets TFmImportFromExcel choose the sheet, column and first row, and appends that column's
 * texts.
 */
#include "messaging/number_lists/number_list_imports.h"

#include "core/import_text.h"
#include "core/main_window_state.h"
#include "messaging/number_lists/TFmImportFromClipboard.h"
#include "messaging/number_lists/TFmImportFromExcel.h"
#include "messaging/number_lists/number_list_commands.h"
#include "platform/excel/workbook_reader.h"
#include "platform/vcl/busy_work.h"
#include "platform/vcl/dialogs.h"

#include <QFile>
#include <QPointer>

namespace {

NumberListCommands *TargetList()
{
    return NumberListOfKind(MainWindowState.ImportTargetList);
}

void ShowError(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
}

} // namespace

void ShowImportResult(const QString &done, const ImportTextLines &text)
{
    // Without notes, a plain notice shows the done text; with notes, each follows on its own line
    // under a warning icon.
    const QStringList notes = text.notes();
    if (notes.isEmpty()) {
        vcl::MessageBox(done, vcl::CaptionNotice);
        return;
    }
    vcl::MessageBox((QStringList(done) + notes).join(u'\n'), vcl::CaptionNotice,
                    vcl::Buttons::Ok, vcl::Icon::Warning);
}

QStringList ColumnNumbers(const excel::SheetCells &cells, int column, int firstRow)
{
    QStringList numbers;
    // Reads rows from firstRow up to rowCount; cells that are empty after trimming are skipped,
    // and duplicates are kept.
    for (int row = firstRow; row < cells.rowCount(); ++row) {
        const QString text = cells.text(row, column).trimmed();
        if (!text.isEmpty())
            numbers.append(text);
    }
    return numbers;
}

void ImportNumbersFromTextFile()
{
    NumberListCommands *target = TargetList();
    if (!target)
        return;
    const QString fileName =
        vcl::OpenFileName(QStringLiteral("导入号码"), QStringLiteral("文本文件(*.txt)"));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("无法读取文件：%1").arg(fileName));
        return;
    }
    // The whole file is read at once; ReadImportText splits it into lines and notes.
    const ImportTextLines text = ReadImportText(file.readAll());
    target->AppendNumbers(text.lines);
    ShowImportResult(QStringLiteral("导入成功。"), text);
}

void ImportNumbersFromClipboard(QWidget *parent)
{
    NumberListCommands *target = TargetList();
    if (!target)
        return;
    TFmImportFromClipboard form(
        [target = QPointer<NumberListCommands>(target)](const QStringList &lines) {
            if (target)
                target->AppendNumbers(lines);
        },
        parent);
    vcl::ShowModal(&form);
}

void ImportNumbersFromExcel(QWidget *parent)
{
    // Held weakly and checked again after the modal dialog, since the page can close meanwhile.
    const QPointer<NumberListCommands> target = TargetList();
    if (!target || !excel::ExcelInstalled())
        return;
    const QString fileName = vcl::OpenFileName(QStringLiteral("Excel导入"),
                                               QStringLiteral("Excel文件(*.xls *.xlsx)"));
    if (fileName.isEmpty())
        return;
    QString error;
    // Declared before the form, so the form is destroyed first and never outlives the workbook it
    // reads.
    std::unique_ptr<excel::WorkbookReader> workbook;
    vcl::RunBusy(parent, [&] { workbook = excel::OpenWorkbook(fileName, &error); });
    if (!workbook) {
        ShowError(error);
        return;
    }
    TFmImportFromExcel form(parent);
    form.setWorkbook(workbook.get());
    if (vcl::ShowModal(&form) == QDialog::Accepted && form.sheetCells()) {
        const QStringList numbers =
            ColumnNumbers(*form.sheetCells(), form.column(), form.firstRow());
        if (target)
            target->AppendNumbers(numbers);
    }
    // Shown after the dialog closes, whether it was accepted or cancelled.
    vcl::MessageBox(QStringLiteral("导入完毕。"), vcl::CaptionNotice);
}
