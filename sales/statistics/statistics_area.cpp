/*
 * Registers a main-window extension that builds the statistics tab on the window's statistics
 * page, when that page exists.
 */
#include "sales/statistics/statistics_area.h"

#include "core/main_window_services.h"
#include "sales/statistics/statistics_tab.h"

void AttachStatisticsArea()
{
    AddMainWindowExtension([](QWidget &) {
        if (QWidget *statistics = Services().Page(MainWindowPage::Statistics))
            AttachStatisticsTab(*statistics);
    });
}
