/*
 * Integer figures for a sale, worked on Money units: points, cash-back, commission share and
 * whether a quantity moves stock.
 */
#include "sales/sale_figures.h"

qint64 PointsEarned(Money amount, int divisor)
{
    // A divisor of 10 makes 123.45 earn 12 points: the units are divided by UnitsPerWhole × 10.
    const qint64 perPoint = Money::UnitsPerWhole * (divisor < 1 ? 1 : divisor);
    return amount.units() / perPoint;
}

Money CashBack(Money amount, qint64 spending, qint64 cashBack)
{
    if (spending <= 0)
        return Money();
    return amount.scaledBy(cashBack, spending);
}

Money CommissionShare(Money amount, qint64 employees)
{
    if (employees <= 0)
        return Money();
    return amount.scaledBy(1, employees);
}

bool IsWholeQuantity(Money quantity)
{
    // 0, negatives and 1.5 move no stock; 2 does.
    return quantity.units() > 0 && quantity.units() % Money::UnitsPerWhole == 0;
}
