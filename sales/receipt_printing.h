#pragma once

#include "sales/receipt.h"

#include <QString>

class QAbstractButton;
class QPrinter;

// What the callers show when a receipt could not be printed after their commit.
inline const QString ReceiptPrintErrorText = QStringLiteral("小票打印错误！");

enum class ReceiptPrintResult {
    Printed,
    // The window's print box is clear, or no receipt printer is set (the box is cleared).
    NotPrinted,
    // No printer of the machine has the set name.
    UnknownPrinter,
    // The printer refused the job.
    PrinterFailed,
};

// Prints a composed receipt on the named receipt printer when the window's print box is
// ticked (no box: always). Runs after the caller's commit and never undoes it.
ReceiptPrintResult PrintReceipt(const Receipt &receipt, const QString &printerName,
                                QAbstractButton *printBox);
// PrintReceipt that tells the user "小票打印错误！" when printing failed; false then.
bool PrintReceiptAfterCommit(const Receipt &receipt, const QString &printerName,
                             QAbstractButton *printBox);

// Replays the receipt onto the printer: its paper without margins, its copies (repeated as
// pages where the printer cannot make copies itself). False when the printer fails.
bool ReplayReceipt(const Receipt &receipt, QPrinter &printer);
