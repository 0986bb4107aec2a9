#pragma once

#include "platform/excel/workbook_reader.h"

// The two file formats behind OpenWorkbook.
namespace excel {

std::unique_ptr<WorkbookReader> OpenXlsx(const QString &fileName, QString *error);
std::unique_ptr<WorkbookReader> OpenXls(const QString &fileName, QString *error);

QString DamagedWorkbookText(const QString &fileName);

} // namespace excel
