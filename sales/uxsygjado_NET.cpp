/*
 * Appends one xsygj commission row through the borrowed query, with ctime passed through
 * RecordDateTime and both amounts through MoneyValue. Any std::exception from the append becomes a
 * false return.
 */
#include "sales/uxsygjado_NET.h"

#include "data/schema/field_text.h"
#include "sales/record_append.h"

#include <exception>

Txsygj::~Txsygj() = default;

bool Ttempxsygj::Append()
{
    try {
        // The SELECT with WHERE 1=2 names the table's columns but can match no row.
        AppendThroughQuery(query(), TableName, QStringLiteral("SELECT * FROM xsygj WHERE 1=2"),
                           {
                               {QStringLiteral("xsymc"), xsymc},
                               {QStringLiteral("xsyid"), xsyid},
                               {QStringLiteral("DH"), DH},
                               {QStringLiteral("ygtcl"), ygtcl},
                               {QStringLiteral("ctime"), RecordDateTime(ctime)},
                               {QStringLiteral("djje"), MoneyValue(djje)},
                               {QStringLiteral("djallje"), MoneyValue(djallje)},
                           });
    } catch (const std::exception &) {
        return false;
    }
    return true;
}
