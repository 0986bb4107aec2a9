/*
 * Writes send records to files the operator picks. Each export gets its name from askFileName,
 * which adds the expected suffix when it is missing, and returns false when the dialog is
 * cancelled. Detail rows go to UTF-8 text through QSaveFile or to an .xlsx workbook; the send log
 * goes to .xlsx. The workbook exports share WriteTitles for a bold first row, WriteTime for time
 * cells, and a ColumnWidth per column that every written cell widens before SetWidths applies it.
 * reportSaved shows the error box on failure and passes the result on.
 */
#include "messaging/send_records/send_record_exports.h"

#include "data/dataset.h"
#include "platform/excel/column_width.h"
#include "platform/excel/xlsx_workbook.h"
#include "platform/vcl/dialogs.h"

#include <QFileInfo>
#include <QSaveFile>

#include <array>

namespace {

// The chosen file with the suffix added when it has none; empty when cancelled.
QString askFileName(const QString &caption, const QString &filter, const QString &suffix)
{
    QString fileName = vcl::SaveFileName(caption, QString(), filter);
    // A name of only spaces counts as cancelled.
    if (fileName.trimmed().isEmpty())
        return QString();
    // The comparison ignores case: "log.XLSX" is kept, "log" becomes "log.xlsx", and "log.txt"
    // asked as xlsx becomes "log.txt.xlsx".
    if (QFileInfo(fileName).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        fileName += u'.' + suffix;
    return fileName;
}

QString askXlsxFileName(const QString &caption)
{
    return askFileName(caption, QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"));
}

// Shows the error only on failure, then returns the result unchanged so callers can return it
// directly.
bool reportSaved(bool saved, const QString &error)
{
    if (!saved)
        vcl::MessageBox(QStringLiteral("保存失败：") + error, vcl::CaptionError,
                        vcl::Buttons::Ok, vcl::Icon::Error);
    return saved;
}

// Bold titles in the first row, each column's width made room for.
template <std::size_t Count>
std::array<excel::ColumnWidth, Count> WriteTitles(excel::XlsxWorkbook &workbook,
                                                  const QString (&titles)[Count])
{
    // Each width starts from its title and is widened later by the data cells.
    std::array<excel::ColumnWidth, Count> widths;
    for (std::size_t column = 0; column < Count; ++column) {
        workbook.writeText(0, static_cast<int>(column), titles[column], true);
        widths[column].fit(titles[column]);
    }
    return widths;
}

// A send time as a date cell; one that is no date stays the text it is.
void WriteTime(excel::XlsxWorkbook &workbook, int row, int column, const QString &time)
{
    // When DateTimeOf yields a value, both of its parts go to writeDate; otherwise the cell holds
    // the text.
    if (const auto value = excel::DateTimeOf(time))
        workbook.writeDate(row, column, value->first, value->second);
    else
        workbook.writeText(row, column, time);
}

template <std::size_t Count>
void SetWidths(excel::XlsxWorkbook &workbook, const std::array<excel::ColumnWidth, Count> &widths)
{
    for (std::size_t column = 0; column < Count; ++column)
        workbook.setColumnWidth(static_cast<int>(column), widths[column].characters());
}

} // namespace

// Row order follows the dataset's record order.
QList<DetailExportRow> DetailExportRows(TDataset &details, const QString &timeField,
                                        const QString &content)
{
    QList<DetailExportRow> rows;
    const int count = details.recordCount();
    for (int row = 0; row < count; ++row) {
        // An empty sendconn falls back to the given content.
        const QString text = details.text(row, QStringLiteral("sendconn"));
        rows.append({details.text(row, QStringLiteral("PhoneNum")), details.text(row, timeField),
                     details.text(row, QStringLiteral("Response")),
                     text.isEmpty() ? content : text});
    }
    return rows;
}

QString DetailExportText(const QList<DetailExportRow> &rows, const QString &content)
{
    QString text;
    for (const DetailExportRow &row : rows) {
        // Each row gives three lines, so two rows give six lines, the third and sixth empty.
        text += row.number + u'\t' + row.time + u'\t' + row.response + u'\n';
        text += content + u'\n';
        text += u'\n';
    }
    return text;
}

bool ExportDetailsToText(const QList<DetailExportRow> &rows, const QString &content)
{
    const QString fileName = askFileName(QString(), QStringLiteral("文本文件(*.txt)"),
                                         QStringLiteral("txt"));
    if (fileName.isEmpty())
        return false;
    const QByteArray bytes = DetailExportText(rows, content).toUtf8();
    QSaveFile file(fileName);
    // The && chain stops at the first failure: a failed open skips the write, and a short write
    // skips commit, so the uncommitted QSaveFile does not replace the target file.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
                       && file.commit();
    return reportSaved(saved, file.errorString());
}

bool ExportDetailsToExcel(const QList<DetailExportRow> &rows, const QString &caption)
{
    const QString fileName = askXlsxFileName(caption);
    if (fileName.isEmpty())
        return false;
    excel::XlsxWorkbook workbook;
    // The worksheet takes the caption as its name.
    workbook.addWorksheet(caption);
    const QString titles[] = {QStringLiteral("手机号"), QStringLiteral("发送时间"),
                              QStringLiteral("发送状态"), QStringLiteral("信息")};
    auto widths = WriteTitles(workbook, titles);
    // Numbers stay as typed, leading zeros included.
    workbook.setTextColumn(0);
    for (int row = 0; row < rows.size(); ++row) {
        const DetailExportRow &detail = rows[row];
        const QString cells[] = {detail.number, detail.time, detail.response, detail.content};
        // Only column 1, the time, can become a date cell; number, response and content are
        // written as text.
        for (int column = 0; column < 4; ++column) {
            if (column == 1)
                WriteTime(workbook, row + 1, column, cells[column]);
            else
                workbook.writeText(row + 1, column, cells[column]);
            // Widths come from the text as given, whether or not it was written as a date.
            widths[column].fit(cells[column]);
        }
    }
    // Widths are applied once, after every row has widened them.
    SetWidths(workbook, widths);
    QString error;
    return reportSaved(workbook.save(fileName, &error), error);
}

bool ExportSendLogToExcel(TDataset &sendLogs)
{
    const QString fileName = askXlsxFileName(QStringLiteral("导出当前发送记录"));
    if (fileName.isEmpty())
        return false;
    excel::XlsxWorkbook workbook;
    workbook.addWorksheet(QStringLiteral("发送记录"));
    const QString titles[] = {QStringLiteral("发送时间"), QStringLiteral("手机号码数"),
                              QStringLiteral("发送数量"), QStringLiteral("成功数量"),
                              QStringLiteral("失败数量"), QStringLiteral("发送内容")};
    auto widths = WriteTitles(workbook, titles);
    // Data rows start at row 1, under the titles.
    const int count = sendLogs.recordCount();
    for (int row = 0; row < count; ++row) {
        const QString time = sendLogs.text(row, QStringLiteral("sendtime"));
        WriteTime(workbook, row + 1, 0, time);
        widths[0].fit(time);
        // The four counts fill columns 1 to 4 in this order, matching the titles.
        const char *counts[] = {"phonenum", "sendnum", "oknum", "wrongnum"};
        for (int column = 1; column <= 4; ++column) {
            const QString field = QString::fromLatin1(counts[column - 1]);
            // Written as numbers; a value that does not convert becomes 0, while the width still
            // fits its text.
            workbook.writeNumber(row + 1, column, sendLogs.value(row, field).toDouble());
            widths[column].fit(sendLogs.text(row, field));
        }
        const QString content = sendLogs.text(row, QStringLiteral("sendconn"));
        workbook.writeText(row + 1, 5, content);
        widths[5].fit(content);
    }
    SetWidths(workbook, widths);
    QString error;
    // The notice "导出完毕!" appears only after a successful save.
    if (!reportSaved(workbook.save(fileName, &error), error))
        return false;
    vcl::MessageBox(QStringLiteral("导出完毕!"), vcl::CaptionNotice, vcl::Buttons::Ok,
                    vcl::Icon::Warning);
    return true;
}
