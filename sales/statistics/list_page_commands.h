#pragma once

#include <QString>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class QWidget;

// What the three list pages share.

// Shows the list page (bills, points or ledger) and hides the other two.
void ShowOnlyListPage(QWidget &page);
// The period list's item sets both dates.
void SetPeriodDates(const QComboBox &periods, QDateEdit &from, QDateEdit &to);
// The summary's prefix of the period list's item ("今天单据数："...); empty with no item
// chosen, so that the summary line keeps its text. It follows the list, not the dates.
QString ChosenPeriodPrefix(const QComboBox &periods);
// "...": the member lookup window; the chosen member's ID goes into the box.
void ChooseMemberInto(QWidget *parent, QLineEdit &memberBox);
// Exports the grid to a workbook named `name` and writes `logLine` to the operation log
// when the export ran to its end (a cancelled file dialog included), not after an empty list
// or a failed write.
void ExportGridWithLog(QTableView *grid, const QString &name, const QString &logLine);
