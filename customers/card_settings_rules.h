#pragma once

#include <QString>

#include <optional>

// The kinds of a discount scheme, by their number in kyhzl.yhzlid.
enum class SchemeKind { Deposit = 1, SpendingToCash = 2, CountCard = 3 };

// "存款优惠", "消费金额转现金" or "计次卡".
QString SchemeKindText(SchemeKind kind);
// The kind of a stored yhzlid text; nothing for any other text.
std::optional<SchemeKind> SchemeKindOf(const QString &kindNumber);

// What a level's discount rate box is refused with, empty when it may be stored: a plain
// decimal number above 0 and at most 1. An empty box is left to the caller (it means "1").
QString DiscountRateRefusal(const QString &rate);

// A box that holds a whole number of the 32-bit range (blanks around it allowed); nothing for
// anything else.
std::optional<int> WholeNumber(const QString &text);

// The two amounts of a scheme's page as stored: ljxf (credited, spending or price) and zhje
// (deposit, cash or uses).
struct SchemeAmounts {
    qint64 ljxf = 0;
    qint64 zhje = 0;
};
// The page's amounts when both are whole numbers of at least 0 and the amount that is paid
// or spent (the deposit, the spending, the price) is above 0; nothing otherwise.
std::optional<SchemeAmounts> CheckSchemeAmounts(SchemeKind kind, const QString &ljxfText,
                                                const QString &zhjeText);

// numerator ÷ denominator as a decimal text without exponent, at most 15 decimals rounded
// half up, no trailing zeros: "1.1" for 110 on 100. Both are amounts of the 32-bit range,
// at least 0, the denominator above 0.
QString RatioText(qint64 numerator, qint64 denominator);
