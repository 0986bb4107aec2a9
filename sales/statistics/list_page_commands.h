#pragma once

#include <QString>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QWidget;

// What the three list pages share.

// Shows the list page (bills, points or ledger) and hides the other two.
void ShowOnlyListPage(QWidget &page);
// The period list's item sets both dates.
void SetPeriodDates(const QComboBox &periods, QDateEdit &from, QDateEdit &to);
// "...": the member lookup window; the chosen member's ID goes into the box.
void ChooseMemberInto(QWidget *parent, QLineEdit &memberBox);
