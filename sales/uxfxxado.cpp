/*
 * Gives one xfxx bill's values as column-value pairs, with every Money field passed through
 * MoneyValue. The base owns a query on the connection it was given.
 */
#include "sales/uxfxxado.h"

#include "data/schema/field_text.h"

Txfxx::Txfxx(TConnection *connection) : m_query(QStringLiteral("ADOQuery"), connection) {}

Txfxx::~Txfxx() = default;

RecordValues Ttempxfxx::ColumnValues() const
{
    // xfrq is the only text field that gets converted: StoredFromText reads it as a date-time and
    // is also given the label "xfxx.xfrq". Per the header, a text that is not a date throws
    // DatabaseError, so no pairs are returned in that case.
    return {
        {QStringLiteral("hykh"), hykh},
        {QStringLiteral("xfje"), MoneyValue(xfje)},
        {QStringLiteral("xfrq"),
         StoredFromText(ColumnKind::DateTime, xfrq, QStringLiteral("xfxx.xfrq"))},
        {QStringLiteral("dzhje"), MoneyValue(dzhje)},
        {QStringLiteral("sdjf"), MoneyValue(sdjf)},
        {QStringLiteral("sdje"), MoneyValue(sdje)},
        {QStringLiteral("bz"), bz},
        {QStringLiteral("czy"), czy},
        {QStringLiteral("jsrjf"), MoneyValue(jsrjf)},
        {QStringLiteral("fdid"), fdid},
        {QStringLiteral("je"), MoneyValue(je)},
        {QStringLiteral("xj"), MoneyValue(xj)},
        {QStringLiteral("czk"), MoneyValue(czk)},
        {QStringLiteral("xyk"), MoneyValue(xyk)},
        {QStringLiteral("djq"), MoneyValue(djq)},
        {QStringLiteral("xffs"), xffs},
        {QStringLiteral("jetype"), jetype},
        {QStringLiteral("fkfs"), MoneyValue(fkfs)},
        {QStringLiteral("xjje"), MoneyValue(xjje)},
    };
}
