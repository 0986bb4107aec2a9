#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The imports of the menu "导入号码" into the list of MainWindowState.ImportTargetList.

// Lines of a text as a list keeps them: "\r" dropped, the empty piece after a final line
// break left out, every other blank line kept.
QStringList SplitLines(const QString &text);

namespace excel {
class SheetCells;
}
// The non-empty, trimmed texts of a column from a first row to the end of the used range.
QStringList ColumnNumbers(const excel::SheetCells &cells, int column, int firstRow);

void ImportNumbersFromTextFile();
void ImportNumbersFromClipboard(QWidget *parent);
void ImportNumbersFromExcel(QWidget *parent);
