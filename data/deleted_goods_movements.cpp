/*
 * Reads each spxx row that the caller's condition selects on connClient and appends one
 * goods-deletion stock movement per row, with the row's ID, name and stock and the session's
 * operator.
 */
#include "data/deleted_goods_movements.h"

#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "data/stock_movements.h"

#include <QSqlQuery>

void WriteDeletedGoodsMovements(TdmSMS &module, const QString &condition,
                                const QVariantList &values)
{
    // The condition is placed after WHERE as given, with its placeholders bound from values;
    // COALESCE turns a missing stock into 0.
    QSqlQuery goods = RunStatement(
        module.connClient.database(),
        QStringLiteral("SELECT ID, spmc, COALESCE(sl, 0) FROM spxx WHERE ") + condition, values);
    while (goods.next()) {
        StockMovement movement;
        movement.kind = StockMovementKind::GoodsDeletion;
        movement.goodsId = goods.value(0).toLongLong();
        movement.goodsName = goods.value(1).toString();
        // The stock count; the kind stores it negated.
        movement.quantity = goods.value(2).toLongLong();
        movement.operatorName = Session.CurrentOperator;
        AppendStockMovement(module, movement);
    }
}
