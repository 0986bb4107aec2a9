/*
 * Registers a main-window extension that adds the stock change page to the statistics page
 * whenever that page exists.
 */
#include "sales/stock_area.h"

#include "core/main_window_services.h"
#include "sales/stock_change_page.h"

void AttachStockArea()
{
    AddMainWindowExtension([](QWidget &) {
        if (QWidget *statistics = Services().Page(MainWindowPage::Statistics))
            AttachStockChangePage(*statistics);
    });
}
