#pragma once

#include "sales/receipt_layout.h"

#include <QString>

class QAbstractButton;

// Sets a window's receipt print box from images/xpdy.ini as the window opens. Whenever
// the box is ticked and the machine lists no printer at all, it is cleared and disabled.
void SetUpReceiptPrintBox(QAbstractButton *box, const QString &appPath, ReceiptDefaultRule rule);
