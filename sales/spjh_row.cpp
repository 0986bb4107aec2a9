/*
 * Turns a purchase row into named column values for writing. The date rq goes through
 * RecordDateTime, the amount heje through MoneyValue, and the other fields are stored unchanged.
 */
#include "sales/spjh_row.h"

#include "data/schema/field_text.h"

RecordValues SpjhColumnValues(const SpjhRow &row)
{
    return {
        {QStringLiteral("rq"), RecordDateTime(row.rq)},
        {QStringLiteral("spid"), row.spid},
        {QStringLiteral("sl"), row.sl},
        {QStringLiteral("czy"), row.czy},
        {QStringLiteral("bz"), row.bz},
        {QStringLiteral("ztype"), row.ztype},
        {QStringLiteral("gys"), row.gys},
        {QStringLiteral("shr"), row.shr},
        {QStringLiteral("heje"), MoneyValue(row.heje)},
        {QStringLiteral("jhdh"), row.jhdh},
    };
}
