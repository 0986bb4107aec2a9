#pragma once

#include <QSqlRecord>

#include <optional>

class QWidget;

// "商品兑换管理": the points-goods list, modal.
void OpenPointsGoodsList(QWidget &window);

// "增加到商品兑换" for the goods row: the entry dialog with the goods taken from stock; a
// confirmed dialog adds the entry.
void AddGoodsToPointsGoods(QWidget &window, const std::optional<QSqlRecord> &goods);
