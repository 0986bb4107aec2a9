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
    try {
        AppendThroughQuery(query(), QStringLiteral("SELECT * FROM spjh WHERE 1<>2"),
                           {
                               {QStringLiteral("rq"), RecordDateTime(rq)},
                               {QStringLiteral("spid"), spid},
                               {QStringLiteral("sl"), sl},
                               {QStringLiteral("czy"), czy},
                               {QStringLiteral("bz"), bz},
                               {QStringLiteral("jhdh"), jhdh},
                               {QStringLiteral("gys"), gys},
                               {QStringLiteral("shr"), shr},
                               {QStringLiteral("heje"), heje},
                               {QStringLiteral("ztype"), kind},
                           });
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

} // namespace uspjhado_NET
