/*
 * Builds the goods record's query, named "ADOQuery", on the given connection, and binds a goods
 * row's fields to spxx's columns, passing the two prices dj and jhdj through MoneyValue.
 */
#include "sales/spxxado.h"

#include "data/schema/field_text.h"

Tspxx::Tspxx(TConnection *connection) : m_query(QStringLiteral("ADOQuery"), connection) {}

Tspxx::~Tspxx() = default;

RecordValues Ttempspxx::ColumnValues() const
{
    return {
        {QStringLiteral("pid"), pid},
        {QStringLiteral("lidtext"), lidtext},
        {QStringLiteral("spmc"), spmc},
        {QStringLiteral("sbh"), sbh},
        {QStringLiteral("txm"), txm},
        {QStringLiteral("spdw"), spdw},
        {QStringLiteral("dj"), MoneyValue(dj)},
        {QStringLiteral("jhdj"), MoneyValue(jhdj)},
    };
}
