#pragma once

#include <QList>
#include <QString>

class TDataset;

// One detail row as the exports write it.
struct DetailExportRow {
    QString number;
    QString time;
    QString response;
    QString content;
};

// The rows of a detail dataset; `timeField` names its time column (CTime or SendTime). A
// row without a text of its own takes `content`.
QList<DetailExportRow> DetailExportRows(TDataset &details, const QString &timeField,
                                        const QString &content);
// Three lines per row: number, time and answer between tabs; the content; an empty line.
QString DetailExportText(const QList<DetailExportRow> &rows, const QString &content);

// The detail windows' "文本文件" and "Excel文件", each after a save dialog. A failed write
// says "保存失败：" and why and leaves no file. False when nothing was written.
bool ExportDetailsToText(const QList<DetailExportRow> &rows, const QString &content);
bool ExportDetailsToExcel(const QList<DetailExportRow> &rows, const QString &caption);
// "导出当前发送记录": the send logs of qrySendLog as an .xlsx file.
bool ExportSendLogToExcel(TDataset &sendLogs);
