/*
 * Helpers shared by the bills, points and ledger list pages. They switch which list page is
 * visible in the enclosing tab widget and set a period's two dates. They also fill a member box
 * from the chooser service, give the summary prefix of the chosen period, and export a grid to a
 * workbook with a log line.
 */
#include "sales/statistics/list_page_commands.h"

#include "core/main_window_services.h"
#include "data/TdmSMS.h"
#include "platform/excel/grid_export.h"
#include "sales/statistics/sales_summary.h"
#include "platform/vcl/clock.h"
#include "sales/statistics/statistics_widgets.h"
#include "sales/stock_change_page.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

QTabWidget *pageControlOf(QWidget &page)
{
    // Tab pages sit inside the tab widget's internal QStackedWidget, so the search walks up
    // through ancestors instead of reading the direct parent.
    for (QWidget *parent = page.parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *control = qobject_cast<QTabWidget *>(parent))
            return control;
    }
    return nullptr;
}

} // namespace

void ShowOnlyListPage(QWidget &page)
{
    QTabWidget *control = pageControlOf(page);
    // A page outside any tab widget is left as it is.
    if (!control)
        return;
    // The three list pages are found by object name anywhere under the tab widget.
    for (const char *name : {"bsSkinTabSheet9", "bsSkinTabSheet12", "bsSkinTabSheet13"}) {
        QWidget *listPage = control->findChild<QWidget *>(QString::fromLatin1(name));
        // The page itself and any name not found are skipped.
        if (listPage && listPage != &page)
            SetPageShown(*control, listPage, false);
    }
    // The page is shown before it is made the current tab.
    SetPageShown(*control, &page, true);
    control->setCurrentWidget(&page);
}

void SetPeriodDates(const QComboBox &periods, QDateEdit &from, QDateEdit &to)
{
    // The index goes to PeriodDays as it is, with no undated first item to skip.
    const auto [first, last] = PeriodDays(periods.currentIndex(), vcl::Today());
    from.setDate(first);
    to.setDate(last);
}

void ChooseMemberInto(QWidget *parent, QLineEdit &memberBox)
{
    // Without a chooser service the box is left unchanged.
    if (!Services().ChooseMember)
        return;
    const std::optional<int> member = Services().ChooseMember(
        parent, QStringLiteral("Select ID,hykh,khmc,Klx,kmc,sj  from Custom "), QString(),
        std::nullopt);
    // A cancelled choice returns no member and leaves the box as it was.
    if (member)
        memberBox.setText(QString::number(*member));
}

QString ChosenPeriodPrefix(const QComboBox &periods)
{
    // With no item chosen (index -1), an empty text is passed instead of the list's text.
    return PeriodPrefix(periods.currentIndex() >= 0 ? periods.currentText() : QString());
}

void ExportGridWithLog(QTableView *grid, const QString &name, const QString &logLine)
{
    // The log line is written only when the export reports success and the data module exists.
    if (ExportGridToExcel(grid, name) && dmSMS)
        dmSMS->WriteOperationLog(logLine);
}
