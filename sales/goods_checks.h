#pragma once

#include <QString>

// What a numeric field of the goods editor must hold before a save.
enum class GoodsNumberRule {
    // An amount of money of at least 0.
    Amount,
    // Empty, or an amount of at least 0.
    OptionalAmount,
    // A whole number.
    WholeNumber,
    // Any number.
    Number,
    // Empty (no discount of its own), or a factor above 0 and at most 1.
    DiscountFactor,
};

// True when the field's text fits its rule.
bool GoodsNumberFits(GoodsNumberRule rule, const QString &text);

// What the editor says about a field that does not fit: its caption + "格式不正确！".
QString GoodsNumberError(const QString &caption);
