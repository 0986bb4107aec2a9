#pragma once

#include "data/money.h"

// Points a sale earns: the whole part of the amount divided by the points divisor (jfnumst;
// below 1 counts as 1), exactly, truncated towards zero.
qint64 PointsEarned(Money amount, int divisor);

// The cash-back of a "消费金额转现金" scheme: cashBack for every `spending`, in proportion
// (5 per 100 on 250 gives 12.5). Nothing when the spending unit is 0 or less.
Money CashBack(Money amount, qint64 spending, qint64 cashBack);

// One employee's share of the commission: the amount split evenly (100 over 3 gives
// 33.3333); nothing without employees.
Money CommissionShare(Money amount, qint64 employees);

// Whether a quantity moves stock: a whole number above 0.
bool IsWholeQuantity(Money quantity);
