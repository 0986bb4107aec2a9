/*
 * Sets the receipt box's initial check from xpdy.ini; whenever the box becomes checked while no
 * printer is listed, it is unchecked and disabled.
 */
#include "sales/receipt_print_box.h"

#include "platform/printing/printers.h"

#include <QAbstractButton>

void SetUpReceiptPrintBox(QAbstractButton *box, const QString &appPath, ReceiptDefaultRule rule)
{
    QObject::connect(box, &QAbstractButton::toggled, box, [box](bool checked) {
        if (!checked || !printing::PrinterNames().isEmpty())
            return;
        box->setChecked(false);
        box->setEnabled(false);
    });
    // The handler is connected first, so a checked default on a machine without printers is undone
    // at once.
    box->setChecked(ReceiptPrintedByDefault(appPath, rule));
}
