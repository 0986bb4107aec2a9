#pragma once

#include "sales/receipt.h"
#include "sales/receipt_layout.h"

#include <QDateTime>
#include <QString>

#include <functional>

// What a receipt adds to the frame that every receipt shares.
struct ReceiptFrame {
    // Copies from the receipt's setting; 0 when the receipt sets none (one copy).
    int Copies = 0;
    // Paper length in tenths of a millimetre.
    int PaperLength = 0;
    // The line under the title, such as "     会员充值凭证 ".
    QString NameLine;
    // Draws the receipt's own lines, in the body's font.
    std::function<void(Receipt &)> Body;
    // Printed after "日期：".
    QDateTime Date;
    // Trims each contact and closing line before drawing it.
    bool TrimLayoutLines = false;
};

// The rule drawn between a receipt's sections.
inline const QString ReceiptRule = QStringLiteral("-------------------------------");

// A frame with the settings every receipt gives; the body and trimming are left to the caller.
ReceiptFrame MakeReceiptFrame(int copies, int paperLength, const QString &nameLine,
                              const QDateTime &date);

// The head of the member receipts: operator, rule, bill number, member line, rule. The member
// line is the card number unless the label says otherwise.
void PrintMemberReceiptHead(Receipt &receipt, const QString &operatorName,
                            const QString &billNumber, const QString &cardNumber,
                            const QString &memberLabel = QStringLiteral("会员卡号："));

// Composes a whole receipt: logo, title, name line, body, date, contact and closing lines.
Receipt ComposeReceipt(const ReceiptLayout &layout, const ReceiptFrame &frame);
