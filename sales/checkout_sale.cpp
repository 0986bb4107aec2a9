/*
 * Reads the open sale from its temporary tables into plain structs for the checkout. Each reader
 * runs one query on connClient and copies every row in ID order.
 */
#include "sales/checkout_sale.h"

#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"

std::vector<SaleLine> ReadOpenSaleLines(TdmSMS &module)
{
    std::vector<SaleLine> lines;
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT spid, spmc, dj, sl, hjje, dzl, zhje, bz "
                                                  "FROM tempxf ORDER BY ID"));
    while (query.next()) {
        // The braces fill SaleLine in declaration order, which must match the SELECT's column
        // order. dzl and bz stay text.
        lines.push_back({query.value(0).toString(), query.value(1).toString(),
                         StoredMoney(query.value(2)), StoredMoney(query.value(3)),
                         StoredMoney(query.value(4)), query.value(5).toString(),
                         StoredMoney(query.value(6)), query.value(7).toString()});
    }
    return lines;
}

std::vector<CreditedEmployee> ReadCreditedEmployees(TdmSMS &module)
{
    std::vector<CreditedEmployee> employees;
    // Every credited row is read, whatever its djbh.
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT ygid, ygmc, gzl, djbh FROM yggztemp "
                                                  "ORDER BY ID"));
    while (query.next()) {
        employees.push_back({query.value(0).toString(), query.value(1).toString(),
                             query.value(2).toString(), query.value(3).toString()});
    }
    return employees;
}
