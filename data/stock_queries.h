#pragma once

#include <QDate>
#include <QString>

class TDataset;

// Goods whose stock lies strictly between the bounds; returns the number of rows.
int OpenGoodsInStockRange(TDataset &goods, qint64 lower, qint64 upper);

// The two alarm lists of the stock view. Goods without the limit are in neither.
enum class StockAlarm {
    BelowMinimum,
    AboveMaximum,
};
int OpenGoodsInStockAlarm(TDataset &goods, StockAlarm alarm);

// The movements of one goods item (all goods for a blank id) from the first day to the end
// of the last, newest first.
struct StockChangeFilter {
    QString goodsId;
    QDate from;
    QDate to;
};

// Opens the movements and returns the sum of their quantities as text, empty when none.
QString OpenStockChanges(TDataset &movements, const StockChangeFilter &filter);
