#pragma once

#include "data/money.h"

#include <QString>

#include <optional>

// How a sale is paid, in the order of the payment window's radio buttons.
enum class PaymentKind { Cash, StoredValue, Combination, OnAccount, BankCard };

// The payment window's amounts: the card field (Edit1), the cash field (Edit2), the amount
// due and the member's card balance.
struct PaymentAmounts {
    Money due;
    Money card;
    Money cash;
    Money balance;
};

// What the kind counts as paid: the card field, the cash field, or both for the combination.
Money PaidAmount(PaymentKind kind, const PaymentAmounts &amounts);

// The refusal of a payment, checked in the window's order; nothing when it may be taken.
// The card part never exceeds the amount due: change comes only out of cash.
std::optional<QString> PaymentRefusal(PaymentKind kind, const PaymentAmounts &amounts);
