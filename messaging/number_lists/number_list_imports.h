#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The imports of the menu "导入号码" into the list of MainWindowState.ImportTargetList.

struct ImportTextLines;
// The import's message: `done`, then what the reading refused or could not decode.
void ShowImportResult(const QString &done, const ImportTextLines &text);

namespace excel {
class SheetCells;
}
// The non-empty, trimmed texts of a column from a first row to the end of the used range.
QStringList ColumnNumbers(const excel::SheetCells &cells, int column, int firstRow);

void ImportNumbersFromTextFile();
void ImportNumbersFromClipboard(QWidget *parent);
void ImportNumbersFromExcel(QWidget *parent);
