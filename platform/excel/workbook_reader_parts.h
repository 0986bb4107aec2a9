#pragma once

#include "platform/excel/workbook_reader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The two file formats behind OpenWorkbook.
namespace excel {

std::unique_ptr<WorkbookReader> OpenXlsx(const QString &fileName, QString *error);
std::unique_ptr<WorkbookReader> OpenXls(const QString &fileName, QString *error);

QString DamagedWorkbookText(const QString &fileName);

// The cells of an .xlsx worksheet part, with the workbook's date styles (by cell style) and
// shared strings. ReadXmlSheet reads any well-formed part (nothing when it is not);
// ReadPlainSheet reads a part written the usual way faster, to the same cells, and gives
// nothing for any other.
std::optional<SheetCells> ReadXmlSheet(const QByteArray &xml, const QList<bool> &dateStyles,
                                       const QStringList &strings);
std::optional<SheetCells> ReadPlainSheet(QByteArrayView xml, const QList<bool> &dateStyles,
                                         const QStringList &strings);

} // namespace excel
