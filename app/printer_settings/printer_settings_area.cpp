/*
 * Registers the service entry that opens the receipt printer settings dialog over a window.
 */
#include "app/printer_settings/printer_settings_area.h"

#include "app/printer_settings/Tpos58set.h"
#include "core/main_window_services.h"

void AttachReceiptPrinterSettings()
{
    Services().OpenReceiptPrinterSettings = [](QWidget &window) {
        OpenReceiptPrinterSettings(window);
    };
}
