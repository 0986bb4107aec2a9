#pragma once

#include <QString>
#include <QVariantList>

class TdmSMS;

// The stock movement "删除商品" of every goods that the condition on spxx selects, its stock
// negated (a stock of -2 moves 2), ahead of deleting those goods. On connClient, so inside a
// transaction there it belongs to it. Throws DatabaseError.
void WriteDeletedGoodsMovements(TdmSMS &module, const QString &condition,
                                const QVariantList &values);
