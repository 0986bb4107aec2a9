#include "sales/uspjhado.h"

#include "data/schema/field_text.h"
#include "sales/record_append.h"

namespace uspjhado {

Tspjh::Tspjh(TConnection *connection) : m_query(QStringLiteral("ADOQuery"), connection) {}

Tspjh::~Tspjh() = default;

SpjhInsertStatement Ttempspjh::InsertStatement() const
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString sql = lineEnd;
    sql += QStringLiteral("Insert into spjh(rq,spid,sl,czy,bz,ztype,gys,shr,heje,jhdh)") + lineEnd;
    sql += QStringLiteral("Values(") + lineEnd;
    constexpr int valueCount = 10;
    for (int index = 0; index < valueCount; ++index)
        sql += (index + 1 < valueCount ? QStringLiteral("?,") : QStringLiteral("?")) + lineEnd;
    sql += QStringLiteral(")") + lineEnd + lineEnd;
    return SpjhInsertStatement{
        sql,
        {
            RecordDateTime(rq),
            spid,
            sl,
            czy,
            bz,
            ztype,
            gys,
            shr,
            StoredFromText(ColumnKind::Money, heje, QStringLiteral("spjh.heje")),
            jhdh,
        },
    };
}

} // namespace uspjhado
