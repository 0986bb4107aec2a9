/*
 * Deletes goods rows, or moves them to another group, by ID, each call inside one transaction on
 * connClient. Both pass the whole ID list as one JSON value that ListedGoods expands through
 * json_each, so any number of IDs binds to a single parameter. Deletion writes the stock movements
 * before the DELETE, through the same condition, then the log line.
 */
#include "sales/goods_tab/goods_list_writes.h"

#include "data/TdmSMS.h"
#include "data/deleted_goods_movements.h"
#include "data/sql_statement.h"
#include "data/transaction.h"

namespace {

// A single placeholder. Each statement that uses it must bind the JSON list at that position,
// which is last in MoveGoodsRows.
const QString ListedGoods = QStringLiteral("ID IN (SELECT value FROM json_each(?))");

} // namespace

void DeleteGoodsRows(TdmSMS &module, const std::vector<int> &goodsIds)
{
    const QVariantList values{JsonIdList(goodsIds)};
    InTransaction(module.connClient, [&] {
        WriteDeletedGoodsMovements(module, ListedGoods, values);
        RunStatement(module.connClient.database(),
                     QStringLiteral("DELETE FROM spxx WHERE ") + ListedGoods, values);
        module.WriteOperationLog(QStringLiteral("商品资料删除"));
    });
}

void MoveGoodsRows(TdmSMS &module, const std::vector<int> &goodsIds, int groupId,
                   const QString &groupName)
{
    InTransaction(module.connClient, [&] {
        RunStatement(module.connClient.database(),
                     QStringLiteral("UPDATE spxx SET pid = ?, lidtext = ? WHERE ") + ListedGoods,
                     {groupId, groupName, JsonIdList(goodsIds)});
    });
}
