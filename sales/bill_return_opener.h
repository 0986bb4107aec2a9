#pragma once

#include <QString>

class QWidget;

// The bill list's "消单退款" for the bill with that number: right 38, a bill returned before
// is refused, then the return window over `owner`. True when the bill was returned.
bool OpenBillReturn(QWidget *owner, const QString &billNumber);
