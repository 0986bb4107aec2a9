#pragma once

#include "data/money.h"

class TdmSMS;

// The sums of the open sale's lines (tempxf); an empty list sums to 0.
struct SaleListTotals {
    Money quantity;
    Money amount;
};

SaleListTotals SumSaleList(TdmSMS &module);
bool SaleListIsEmpty(TdmSMS &module);

// The whole part, plus 1 when the fraction is 0.5 or more (2.5 gives 3, 2.49 gives 2).
Money RoundHalfUp(Money amount);
