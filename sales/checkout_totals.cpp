/*
 * Computes the sale list's totals and rounding for the checkout, each with one query on tempxf.
 */
#include "sales/checkout_totals.h"

#include "data/TdmSMS.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"

SaleListTotals SumSaleList(TdmSMS &module)
{
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT SUM(sl), SUM(hjje) FROM tempxf"));
    // No result row gives default totals.
    if (!query.next())
        return {};
    return {StoredMoney(query.value(0)), StoredMoney(query.value(1))};
}

bool SaleListIsEmpty(TdmSMS &module)
{
    return !RunStatement(module.connClient.database(),
                         QStringLiteral("SELECT ID FROM tempxf LIMIT 1"))
                .next();
}

// Rounds by the part beyond whole units. If wholePart is 12 and the rest is exactly half of
// UnitsPerWhole, doubling it reaches UnitsPerWhole, so the result is 13.
Money RoundHalfUp(Money amount)
{
    const std::int64_t whole = amount.wholePart();
    const std::int64_t fraction = amount.units() - whole * Money::UnitsPerWhole;
    return Money::fromWhole(fraction * 2 >= Money::UnitsPerWhole ? whole + 1 : whole);
}
