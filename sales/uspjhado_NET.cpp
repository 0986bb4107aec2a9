/*
 * Appends one spjh header row through the borrowed query. The two public entry points differ only
 * in the ztype they stamp on the row.
 */
#include "sales/uspjhado_NET.h"

#include "sales/record_append.h"

#include <exception>

namespace uspjhado_NET {

Tspjh::~Tspjh() = default;

bool Ttempspjh::AppendPurchase()
{
    return append(QStringLiteral("商品进货"));
}

bool Ttempspjh::AppendCustomerReturn()
{
    return append(QStringLiteral("客户退货"));
}

bool Ttempspjh::append(const QString &kind)
{
    // The row is a copy, so the record's own ztype is left as it was.
    SpjhRow row = *this;
    row.ztype = kind;
    try {
        AppendThroughQuery(query(), TableName, QStringLiteral("SELECT * FROM spjh WHERE 1<>2"),
                           SpjhColumnValues(row));
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

} // namespace uspjhado_NET
