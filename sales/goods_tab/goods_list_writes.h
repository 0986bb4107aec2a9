#pragma once

#include <QString>

#include <vector>

class TdmSMS;

// Writes of the goods tab's commands on selected goods, each in one transaction on
// connClient: a failure rolls back whole and throws DatabaseError.

// Per goods its stock movement "删除商品" (the stock negated) and the row; then the log
// line "商品资料删除".
void DeleteGoodsRows(TdmSMS &module, const std::vector<int> &goodsIds);

// Files the goods in the group (pid and lidtext).
void MoveGoodsRows(TdmSMS &module, const std::vector<int> &goodsIds, int groupId,
                   const QString &groupName);
