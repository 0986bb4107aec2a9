/*
 * Gives the values of one xfsp bill line as column-value pairs for the checkout to write. The base
 * class owns a query on the connection it was given.
 */
#include "sales/uxfspado.h"

#include "core/datetime_text.h"
#include "data/schema/field_text.h"
#include "platform/vcl/clock.h"

Txfsp::Txfsp(TConnection *connection) : m_query(QStringLiteral("ADOQuery"), connection) {}

Txfsp::~Txfsp() = default;

RecordValues Ttempxfsp::ColumnValues() const
{
    // Every Money field, the quantity sl included, passes through MoneyValue. An invalid (unset)
    // sj takes the clock's time at the moment of this call.
    return {
        {QStringLiteral("xfid"), xfid},
        {QStringLiteral("hykh"), hykh},
        {QStringLiteral("spid"), spid},
        {QStringLiteral("dj"), MoneyValue(dj)},
        {QStringLiteral("sl"), MoneyValue(sl)},
        {QStringLiteral("hjje"), MoneyValue(hjje)},
        {QStringLiteral("dzl"), dzl},
        {QStringLiteral("zhje"), MoneyValue(zhje)},
        {QStringLiteral("spmc"), spmc},
        {QStringLiteral("bz"), bz},
        {QStringLiteral("sj"), datetime::StoredDateTime(sj.isValid() ? sj : vcl::Now())},
    };
}
