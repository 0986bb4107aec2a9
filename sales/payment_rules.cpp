/*
 * Decides what a payment kind counts as paid and whether the payment window may take the payment.
 * Stored value counts the card field, the combination counts card plus cash, and every other kind
 * counts cash. PaymentRefusal runs its checks in a fixed order and returns the first message that
 * applies.
 */
#include "sales/payment_rules.h"

Money PaidAmount(PaymentKind kind, const PaymentAmounts &amounts)
{
    switch (kind) {
    case PaymentKind::StoredValue:
        return amounts.card;
    case PaymentKind::Combination:
        return amounts.card + amounts.cash;
    case PaymentKind::Cash:
    case PaymentKind::OnAccount:
    case PaymentKind::BankCard:
        break;
    }
    return amounts.cash;
}

std::optional<QString> PaymentRefusal(PaymentKind kind, const PaymentAmounts &amounts)
{
    const bool cardPays = kind == PaymentKind::StoredValue || kind == PaymentKind::Combination;
    if (kind == PaymentKind::StoredValue && amounts.balance - amounts.due < Money())
        return QStringLiteral("余额不足，不能结账！ ");
    if (kind == PaymentKind::Cash && amounts.due > amounts.cash)
        return QStringLiteral("实收款小于应收款，不能结账！ ");
    if (kind == PaymentKind::Combination) {
        if (amounts.due > amounts.card + amounts.cash)
            return QStringLiteral("合计金额不足，不能结账！ ");
        if (amounts.balance < amounts.card)
            return QStringLiteral("卡内金额不足，不能结账！ ");
    }
    // Example: combination, due 50, card 60, cash 0, balance 100. The earlier checks pass, and
    // this one refuses because the card covers more than is due.
    if (cardPays && amounts.card > amounts.due)
        return QStringLiteral("储值卡付款不能大于应收金额，不能结账！ ");
    // For on-account and bank-card payment this is the only check: cash below the amount due is
    // refused.
    if (PaidAmount(kind, amounts) - amounts.due < Money())
        return QStringLiteral("实收款小于应收款，不能结账！ ");
    return std::nullopt;
}
