#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QTabWidget;
class QTableView;
class QWidget;

// The period lists of the statistics pages: "今天", "本周", "本月", "今年"; the goods analysis
// list starts with "无".
QStringList StatisticsPeriods(bool withNone);

// A date box of a filter row, showing today.
QDateEdit *StatisticsDateBox(const char *name, QWidget *parent);
// A period list that starts on "今天".
QComboBox *StatisticsPeriodList(const char *name, bool withNone, QWidget *parent);
// A grid of whole rows of which several can be selected.
QTableView *StatisticsGrid(const char *name, QWidget *parent);

// A filter row's caption.
void AddCaption(QHBoxLayout &row, const QString &caption, QWidget *parent);
// Fields kept together on one line, as one part of a wrapping bar: they go on the returned
// row, whose widget is the part.
QHBoxLayout *NewFieldsTogether(QWidget *parent);
// A row of parts (fields kept together, commands) that wraps onto more rows where the page has
// no room for them side by side.
QWidget *NewWrappingBar(std::initializer_list<QWidget *> parts, QWidget *parent);

// Shows or hides a page of the page control (its tab goes with it).
void SetPageShown(QTabWidget &control, QWidget *page, bool shown);
bool PageShown(const QTabWidget &control, const QWidget *page);
