/*
 * Turns one CardLedgerRow into a single insert into hycz, writing each field to the column of the
 * same name.
 */
#include "data/card_ledger.h"

#include "core/datetime_text.h"
#include "data/connection.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"

void AppendCardLedgerRow(TConnection &connection, const CardLedgerRow &row)
{
    // khrq and the three amounts go through the shared conversions for stored date-times and
    // money, and the rest are stored as given. Running on connection.database() puts the insert
    // inside any transaction the caller began on that connection.
    InsertRow(connection.database(), QStringLiteral("hycz"),
              {
                  {QStringLiteral("hykh"), row.hykh},
                  {QStringLiteral("hyid"), row.hyid},
                  {QStringLiteral("hymc"), row.hymc},
                  {QStringLiteral("khrq"), datetime::StoredDateTime(row.khrq)},
                  {QStringLiteral("czje"), MoneyValue(row.czje)},
                  {QStringLiteral("sjje"), MoneyValue(row.sjje)},
                  {QStringLiteral("oldje"), MoneyValue(row.oldje)},
                  {QStringLiteral("czlx"), row.czlx},
                  {QStringLiteral("bz"), row.bz},
              });
}
