/*
 * Appends one spjhxx line row through the borrowed query of a data module, pairing each column
 * name with the field that holds its value. rq goes through RecordDateTime, and the two amounts,
 * heje and dj, go through MoneyValue.
 */
#include "sales/uspjhxxado_NET.h"

#include "data/schema/field_text.h"
#include "sales/record_append.h"

#include <exception>

Tspjhxx::~Tspjhxx() = default;

bool Ttempspjhxx::Append()
{
    try {
        AppendThroughQuery(query(), TableName, QStringLiteral("SELECT * FROM spjhxx LIMIT 1"),
                           {
                               {QStringLiteral("rq"), RecordDateTime(rq)},
                               {QStringLiteral("spid"), spid},
                               {QStringLiteral("sl"), sl},
                               {QStringLiteral("czy"), czy},
                               {QStringLiteral("heje"), MoneyValue(heje)},
                               {QStringLiteral("djbh"), djbh},
                               {QStringLiteral("spmc"), spmc},
                               {QStringLiteral("dj"), MoneyValue(dj)},
                               {QStringLiteral("zk"), zk},
                               {QStringLiteral("bz"), bz},
                           });
    } catch (const std::exception &) {
        // The exception's message is dropped here; only the outcome reaches the caller.
        return false;
    }
    return true;
}
