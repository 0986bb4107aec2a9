#include "data/deleted_goods_movements.h"

#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "data/stock_movements.h"
#include "platform/vcl/clock.h"

#include <QSqlQuery>

void WriteDeletedGoodsMovements(TdmSMS &module, const QString &condition,
                                const QVariantList &values)
{
    QSqlQuery goods = RunStatement(
        module.connClient.database(),
        QStringLiteral("SELECT ID, spmc, COALESCE(sl, 0) FROM spxx WHERE ") + condition, values);
    const QDateTime now = vcl::Now();
    while (goods.next()) {
        AppendStockMovement(module, {goods.value(0).toString(), goods.value(1).toString(),
                                     -goods.value(2).toLongLong(), QStringLiteral("删除商品"),
                                     Session.CurrentOperator, QString(), now});
    }
}
