#pragma once

#include <QString>

// The summary of one sale that its receipt prints.
struct Tzprint {
    QString AmountDueText;
    // The card part of the payment; "0" when the card is not used.
    QString CardPaidText;
    QString ChangeText;
    QString BillDateText;
    // "0" after each commit; the receipt counts the quantity itself.
    QString ItemCountText;
    // Price times quantity over the lines, minus the amount due.
    QString DiscountText;
    QString CashPaidText;
    // The payment kind written to xfxx.jetype.
    QString PaymentKind;
};

// The one summary beside the checkout, filled after the payment window closes.
inline Tzprint ReceiptSummary;
