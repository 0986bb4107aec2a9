/*
 * Builds the pieces the statistics pages share: period lists, date boxes, multi-select grids,
 * captions and wrapping filter bars. It also has helpers that show, hide or query a page of a
 * QTabWidget by its widget. Each builder parents its widget to the given parent and passes the
 * given name on.
 */
#include "sales/statistics/statistics_widgets.h"

#include "platform/vcl/clock.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/named_widget.h"
#include "platform/vcl/wrapping_row_layout.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

using vcl::named;

QStringList StatisticsPeriods(bool withNone)
{
    QStringList periods{QStringLiteral("今天"), QStringLiteral("本周"), QStringLiteral("本月"),
                        QStringLiteral("今年")};
    if (withNone)
        periods.prepend(QStringLiteral("无"));
    return periods;
}

QDateEdit *StatisticsDateBox(const char *name, QWidget *parent)
{
    auto *box = named(new QDateEdit(vcl::Today(), parent), name);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}

QComboBox *StatisticsPeriodList(const char *name, bool withNone, QWidget *parent)
{
    auto *list = named(new QComboBox(parent), name);
    list->addItems(StatisticsPeriods(withNone));
    // With "无" prepended, index 1 is still "今天", so both kinds of list start on today.
    list->setCurrentIndex(withNone ? 1 : 0);
    return list;
}

QTableView *StatisticsGrid(const char *name, QWidget *parent)
{
    QTableView *grid = NewGrid(QString::fromLatin1(name), parent);
    AllowSelectingManyRows(*grid);
    return grid;
}

void AddCaption(QHBoxLayout &row, const QString &caption, QWidget *parent)
{
    row.addWidget(new QLabel(caption, parent));
}

QHBoxLayout *NewFieldsTogether(QWidget *parent)
{
    // The row lays out a new child widget, and that widget, reached as the row's parent widget, is
    // what goes into a wrapping bar.
    auto *row = new QHBoxLayout(new QWidget(parent));
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

QWidget *NewWrappingBar(std::initializer_list<QWidget *> parts, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *row = new WrappingRowLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget *part : parts)
        row->addWidget(part);
    return bar;
}

void SetPageShown(QTabWidget &control, QWidget *page, bool shown)
{
    // indexOf gives -1 for a page not in the control, and such a page is ignored rather than
    // passed to setTabVisible.
    const int index = control.indexOf(page);
    if (index >= 0)
        control.setTabVisible(index, shown);
}

bool PageShown(const QTabWidget &control, const QWidget *page)
{
    // indexOf takes a non-const pointer; the page is only compared, never changed.
    const int index = control.indexOf(const_cast<QWidget *>(page));
    return index >= 0 && control.isTabVisible(index);
}
