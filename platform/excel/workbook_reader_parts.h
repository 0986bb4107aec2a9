#pragma once

#include "platform/excel/workbook_reader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <chrono>

// The two file formats behind OpenWorkbook.
namespace excel {

std::unique_ptr<WorkbookReader> OpenXlsx(const QString &fileName, QString *error);
// The bounds of an .xls reading: the bytes the reader program may write, and the time the
// reading may take. By default they grow with the file; a test may give its own.
struct XlsBudget {
    qsizetype output;
    std::chrono::milliseconds time;
};
std::unique_ptr<WorkbookReader> OpenXls(const QString &fileName, QString *error,
                                        std::optional<XlsBudget> budget = std::nullopt);

QString DamagedWorkbookText(const QString &fileName);
// Refused unread: it would unpack to more than a reading may take.
QString TooLargeWorkbookText(const QString &fileName);
// Refused: its reading took longer than a reading may take.
QString TimedOutWorkbookText(const QString &fileName);

// Zero-based column and row of a cell reference such as "AB12"; -1 when it names none inside
// the largest sheet (XFD1048576), so that a damaged reference cannot ask for a huge sheet.
int ColumnOf(QStringView reference);
int RowOf(QStringView reference);

// The text an .xlsx cell shows: its value by its type ("s" an index into the shared strings),
// a number as a date when its style shows dates.
QString CellText(QStringView type, const QString &value, bool dateStyle,
                 const QStringList &strings);

// The cells of an .xlsx worksheet part, with the workbook's date styles (by cell style) and
// shared strings. ReadXmlSheet reads any well-formed part (nothing when it is not);
// ReadPlainSheet reads a part written the usual way faster, to the same cells, and gives
// nothing for any other.
std::optional<SheetCells> ReadXmlSheet(const QByteArray &xml, const QList<bool> &dateStyles,
                                       const QStringList &strings);
std::optional<SheetCells> ReadPlainSheet(QByteArrayView xml, const QList<bool> &dateStyles,
                                         const QStringList &strings);

} // namespace excel
