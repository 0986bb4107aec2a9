#include "data/stock_movements.h"

#include "data/database_error.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "core/datetime_text.h"

#include <QSqlQuery>

void AppendStockMovement(TdmSMS &module, const StockMovement &movement)
{
    TDataset &movements = module.adospkcbd;
    movements.close();
    InsertRow(movements.connection()->database(), QStringLiteral("spkc"),
              {
                  {QStringLiteral("spid"), movement.spid},
                  {QStringLiteral("spmc"), movement.spmc},
                  {QStringLiteral("sl"), movement.sl},
                  {QStringLiteral("sptype"), movement.sptype},
                  {QStringLiteral("czy"), movement.czy},
                  {QStringLiteral("sptime"), datetime::StoredDateTime(movement.sptime)},
                  {QStringLiteral("bz"), movement.bz},
              });
}

void ChangeStockCount(TdmSMS &module, const QString &goodsId, qint64 change)
{
    bool isNumber = false;
    const qint64 id = goodsId.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        throw StockChangeError(QStringLiteral("商品编号“%1”无效。").arg(goodsId));
    try {
        const QSqlQuery query =
            RunStatement(module.connClient.database(),
                         QStringLiteral("UPDATE spxx SET sl = COALESCE(sl, 0) + ? WHERE ID = ?"),
                         {change, id});
        if (query.numRowsAffected() != 1)
            throw StockChangeError(QStringLiteral("找不到商品（编号 %1）。").arg(id));
    } catch (const DatabaseError &error) {
        throw StockChangeError(error.message());
    }
}
