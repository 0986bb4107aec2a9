#include "messaging/send_records/send_record_exports.h"

#include "data/dataset.h"
#include "platform/excel/xlsx_workbook.h"
#include "platform/vcl/dialogs.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// The chosen file with the suffix added when it has none; empty when cancelled.
QString askFileName(const QString &caption, const QString &filter, const QString &suffix)
{
    QString fileName = vcl::SaveFileName(caption, QString(), filter);
    if (fileName.trimmed().isEmpty())
        return QString();
    if (QFileInfo(fileName).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        fileName += u'.' + suffix;
    return fileName;
}

QString askXlsxFileName(const QString &caption)
{
    return askFileName(caption, QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"));
}

bool reportSaved(bool saved, const QString &error)
{
    if (!saved)
        vcl::MessageBox(QStringLiteral("保存失败：") + error, vcl::CaptionError,
                        vcl::Buttons::Ok, vcl::Icon::Error);
    return saved;
}

} // namespace

QList<DetailExportRow> DetailExportRows(TDataset &details, const QString &timeField,
                                        const QString &content)
{
    QList<DetailExportRow> rows;
    const int count = details.recordCount();
    for (int row = 0; row < count; ++row) {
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
    workbook.addWorksheet(caption);
    const QString titles[] = {QStringLiteral("手机号"), QStringLiteral("发送时间"),
                              QStringLiteral("发送状态"), QStringLiteral("信息")};
    const double widths[] = {15, 15, 20, 100};
    for (int column = 0; column < 4; ++column) {
        workbook.writeText(0, column, titles[column], true);
        workbook.setColumnWidth(column, widths[column]);
    }
    // Numbers stay as typed, leading zeros included.
    workbook.setTextColumn(0);
    for (int row = 0; row < rows.size(); ++row) {
        const DetailExportRow &detail = rows[row];
        const QString cells[] = {detail.number, detail.time, detail.response, detail.content};
        for (int column = 0; column < 4; ++column)
            workbook.writeText(row + 1, column, cells[column]);
    }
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
    const double widths[] = {30, 5, 20, 10, 25, 10};
    for (int column = 0; column < 6; ++column) {
        workbook.writeText(0, column, titles[column], true);
        workbook.setColumnWidth(column, widths[column]);
    }
    const int count = sendLogs.recordCount();
    for (int row = 0; row < count; ++row) {
        workbook.writeText(row + 1, 0, sendLogs.text(row, QStringLiteral("sendtime")));
        const char *counts[] = {"phonenum", "sendnum", "oknum", "wrongnum"};
        for (int column = 0; column < 4; ++column)
            workbook.writeNumber(row + 1, column + 1,
                                 sendLogs.value(row, QString::fromLatin1(counts[column]))
                                     .toDouble());
        workbook.writeText(row + 1, 5, sendLogs.text(row, QStringLiteral("sendconn")));
    }
    QString error;
    if (!reportSaved(workbook.save(fileName, &error), error))
        return false;
    vcl::MessageBox(QStringLiteral("导出完毕!"), vcl::CaptionNotice, vcl::Buttons::Ok,
                    vcl::Icon::Warning);
    return true;
}
